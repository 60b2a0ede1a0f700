// The phone's own fontconfig configuration: just the font folders of the phone's faces
// (DejaVu, WenQuanYi Micro Hei for the scripts DejaVu lacks, Noto Color Emoji for
// pictographs) and the few rules that say how they are drawn, instead of the host's whole
// configuration. The faces and their
// rendering stay what the host's defaults give; reading a few cache files instead of the
// host's many configuration files is most of what a phone's start saves.
#pragma once

#include <fontconfig/fontconfig.h>

namespace phone::gdi {

// The configuration, made once for the process and made fontconfig's current one, so
// that nothing else reads the host's. Null when the phone's fonts are not in any of the
// folders they are installed to; then the host's own configuration is used.
FcConfig *phone_font_config();

}  // namespace phone::gdi
