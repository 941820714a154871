#include "ScrollMessage.h"

#include <vector>

#include "Resources.h"

namespace yb {

std::span<unsigned char> ScrollMessage() {
    static std::vector<unsigned char> buffer = [] {
        const ResourceBlock text = FindResource("SCROLLTEXT");
        std::vector<unsigned char> framed;
        framed.reserve(text.size() + 2);
        framed.push_back(0x01);
        framed.insert(framed.end(), text.begin(), text.end());
        framed.push_back(0x00);
        return framed;
    }();
    return buffer;
}

}  // namespace yb
