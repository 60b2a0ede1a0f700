#include "phone/gdi/font_config.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace phone::gdi {

namespace {

// Where the phone's fonts' packages put them: Debian's folders first, then other systems'.
constexpr const char *kFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu",   "/usr/share/fonts/truetype/wqy", "/usr/share/fonts/dejavu",
    "/usr/share/fonts/dejavu-sans-fonts", "/usr/share/fonts/wqy-microhei", "/usr/share/fonts/TTF",
};

// The colour emoji face, for the pictographs no other face has. Its folder holds the other
// Noto faces of whatever packages are installed: only this file of it is taken, so that the
// phone's text looks the same whichever of them a host has.
constexpr const char *kEmojiFolders[] = {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/google-noto-emoji"};
constexpr const char *kEmojiFile = "NotoColorEmoji.ttf";

// The rules of a stock configuration that touch these faces: hinting off below 7.5 pixels
// for DejaVu Sans (its hints are wrong there), slight hinting and antialiasing unless the
// caller says otherwise, slanted or emboldened stand-ins for a style a family lacks, and
// the emoji face's bitmaps (it has no outlines) scaled to the size asked for.
// The caches are the system's, written when the fonts were installed, else the user's.
constexpr const char *kRules = R"(
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <match target="pattern">
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
    <edit name="antialias" mode="append"><bool>true</bool></edit>
    <edit name="lcdfilter" mode="append"><const>lcddefault</const></edit>
  </match>
  <match target="font">
    <test name="family"><string>DejaVu Sans</string></test>
    <test compare="less" name="pixelsize"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix></times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
)";

FcConfig *make_config() {
    std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    bool dejavu = false;
    std::error_code ec;
    for (const char *folder : kFontFolders) {
        if (!std::filesystem::is_directory(folder, ec)) continue;
        if (std::string_view(folder).find("dejavu") != std::string_view::npos) dejavu = true;
        xml += std::string("  <dir>") + folder + "</dir>\n";
    }
    if (!dejavu) return nullptr;
    for (const char *folder : kEmojiFolders) {
        std::string emoji = std::string(folder) + "/" + kEmojiFile;
        if (!std::filesystem::is_regular_file(emoji, ec)) continue;
        xml += std::string("  <dir>") + folder + "</dir>\n";
        xml += std::string("  <selectfont><acceptfont><glob>") + emoji + "</glob></acceptfont>";
        xml += std::string("<rejectfont><glob>") + folder + "/*</glob></rejectfont></selectfont>\n";
        break;
    }
    xml += kRules;
    xml += "</fontconfig>\n";
    FcConfig *config = FcConfigCreate();
    if (!config) return nullptr;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(xml.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

}  // namespace

FcConfig *phone_font_config() {
    static std::once_flag once;
    static FcConfig *config = nullptr;
    std::call_once(once, [] {
        config = make_config();
        // Current, so that a library asking fontconfig for its default finds this one.
        if (config) FcConfigSetCurrent(config);
    });
    return config;
}

}  // namespace phone::gdi
