/*
 * Frames the embedded scroll text with its two markers; if the resource is not found, only those
 * two bytes remain.
 */
#include "assets/ScrollMessage.h"

#include "assets/Resources.h"

namespace yb {

std::vector<unsigned char> ScrollMessage() {
    const ResourceBlock text = FindResource("SCROLLTEXT");
    std::vector<unsigned char> framed;
    framed.reserve(text.size() + 2);
    framed.push_back(kScrollStart);
    framed.insert(framed.end(), text.begin(), text.end());
    framed.push_back(kScrollEnd);
    return framed;
}

}  // namespace yb
