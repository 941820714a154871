#include "assets/Resources.h"

#include "assets/EmbeddedTable.h"

namespace yb {

ResourceBlock FindResource(std::string_view name) {
    // A dozen or so entries: a straight walk is all the lookup needs.
    for (const embedded::Entry* e = embedded::kEntries; e->name != nullptr; ++e) {
        if (name == e->name) {
            return ResourceBlock(e->begin, static_cast<std::size_t>(e->end - e->begin));
        }
    }
    return {};
}

}  // namespace yb
