#include "assets/ScrollMessage.h"

#include <vector>

#include "assets/Resources.h"

namespace yb {

std::span<unsigned char> ScrollMessage() {
    static std::vector<unsigned char> buffer = [] {
        const ResourceBlock text = FindResource("SCROLLTEXT");
        std::vector<unsigned char> framed;
        framed.reserve(text.size() + 2);
        framed.push_back(kScrollStart);
        framed.insert(framed.end(), text.begin(), text.end());
        framed.push_back(kScrollEnd);
        return framed;
    }();
    return buffer;
}

}  // namespace yb
