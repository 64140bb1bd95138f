#include "art.h"

namespace draw {

Canvas DrawIcon(std::vector<std::uint8_t>& opaque) {
    Canvas c(64, 64, 0);
    opaque.assign(64 * 64, 1);
    return c;
}

}  // namespace draw
