// The window dump: the tree in z-order with every field, the controls' own state as their
// messages answer it, and the JSON it is written as.
#include "phone/device/window_dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "phone/device/phone.h"
#include "phone/testing/json_reading.h"
#include "phone/testing/panel_program.h"
#include "phone/testing/scratch_folder.h"
#include "phone/user/window_manager.h"

namespace {

using namespace phone::testing;

class WindowDumpTest : public ::testing::Test {
protected:
    WindowDumpTest() {
        phone_.add_program(panel_program());
        panel_ = phone_.launch("panel");
        dump_ = phone::dump_windows(phone_);
    }
    const phone::WindowInfo &panel() const {
        const phone::WindowInfo *w = dump_.find_class("Panel");
        EXPECT_NE(w, nullptr);
        return *w;
    }
    phone::Phone phone_;
    phone::Process *panel_ = nullptr;
    phone::WindowDump dump_;
};

TEST_F(WindowDumpTest, TopLevelWindowsComeInZOrderWithOwnerVisibilityAndProgram) {
    ASSERT_EQ(dump_.windows.size(), 2u);
    // Showing the panel after its popup was made brought it in front of the hidden popup.
    const phone::WindowInfo &main = dump_.windows[0];
    const phone::WindowInfo &popup = dump_.windows[1];
    EXPECT_EQ(popup.window_class, "Popup");
    EXPECT_FALSE(popup.visible);
    EXPECT_EQ(popup.owner, main.handle);
    EXPECT_FALSE(popup.foreground);
    EXPECT_EQ(main.window_class, "Panel");
    EXPECT_EQ(main.text, "Panel");
    EXPECT_TRUE(main.visible);
    EXPECT_TRUE(main.enabled);
    EXPECT_EQ(main.owner, nullptr);
    EXPECT_EQ(main.program, "panel");
    EXPECT_EQ(main.pid, panel_->pid);
    const RECT work = phone_.windows().work_area();
    EXPECT_TRUE(EqualRect(&main.rect, &work));
    EXPECT_EQ(dump_.screen_width, 240);
    EXPECT_EQ(dump_.screen_height, 320);
}

TEST_F(WindowDumpTest, SaysWhichWindowIsInFrontAndWhichHasTheFocus) {
    const phone::WindowInfo &main = panel();
    EXPECT_EQ(dump_.foreground, main.handle);
    EXPECT_EQ(dump_.focus, main.handle);
    EXPECT_TRUE(main.foreground);
    EXPECT_TRUE(main.focused);
    for (const phone::WindowInfo &c : main.children) EXPECT_FALSE(c.focused) << c.window_class;
}

TEST_F(WindowDumpTest, ChildrenCarryIdsStylesRectanglesAndTheirControlsState) {
    const phone::WindowInfo &main = panel();
    ASSERT_EQ(main.children.size(), 3u);
    const phone::WindowInfo &list = main.children[0];
    const phone::WindowInfo &check = main.children[1];
    const phone::WindowInfo &picker = main.children[2];

    EXPECT_EQ(list.id, kPanelList);
    EXPECT_EQ(list.rect.left, main.rect.left + 10);
    EXPECT_EQ(list.rect.top, main.rect.top + 130);
    EXPECT_EQ(list.rect.right - list.rect.left, 100);
    EXPECT_TRUE(list.style & WS_TABSTOP);
    ASSERT_TRUE(list.items);
    ASSERT_EQ(list.items->size(), 3u);
    EXPECT_EQ((*list.items)[0].text, "Mon");
    EXPECT_EQ((*list.items)[2].text, "Wed");
    EXPECT_FALSE((*list.items)[0].selected);
    EXPECT_TRUE((*list.items)[1].selected);
    EXPECT_FALSE((*list.items)[2].selected);
    EXPECT_EQ(list.current, 1);
    EXPECT_FALSE(list.check);

    EXPECT_EQ(check.id, kPanelCheck);
    EXPECT_EQ(check.text, "On");
    EXPECT_EQ(check.check, BST_CHECKED);
    EXPECT_FALSE(check.items);

    EXPECT_EQ(picker.id, kPanelPicker);
    EXPECT_FALSE(picker.enabled);
    ASSERT_TRUE(picker.picker);
    EXPECT_EQ(picker.picker->status, phone::TimePickerInfo::Status::Valid);
    EXPECT_EQ(picker.picker->time.wHour, 6);
    EXPECT_EQ(picker.picker->time.wMinute, 45);
    EXPECT_EQ(picker.text, "6:45 AM") << "a picker's text is what WM_GETTEXT answers";
}

TEST_F(WindowDumpTest, JsonHasEveryFieldOfEveryWindow) {
    phone::Json doc = parse_json(phone::to_json(dump_));
    EXPECT_EQ(doc["screen"]["width"], 240);
    EXPECT_EQ(doc["time"], "2026-12-18 09:00:00");
    EXPECT_EQ(doc["t"], phone_.kernel().now_ms());
    const auto main_handle = reinterpret_cast<std::uintptr_t>(panel().handle);
    EXPECT_EQ(doc["foreground"], main_handle);
    EXPECT_EQ(doc["focus"], main_handle);

    const phone::Json &windows = doc["windows"];
    ASSERT_EQ(windows.size(), 2u);
    std::function<void(const phone::Json &)> every_field = [&](const phone::Json &w) {
        for (const char *field : {"handle", "class", "id", "style", "exstyle", "rect", "text", "visible", "enabled",
                                  "owner", "program", "pid", "focused", "foreground", "children"})
            EXPECT_TRUE(w.contains(field)) << field << " of " << w["class"];
        for (const char *side : {"left", "top", "right", "bottom"}) EXPECT_TRUE(w["rect"].contains(side));
        for (const phone::Json &child : w["children"]) every_field(child);
    };
    for (const phone::Json &w : windows) every_field(w);
    // Members come in the order the table of fields gives them.
    std::vector<std::string> order;
    for (const auto &[name, value] : windows[0].items()) order.push_back(name);
    EXPECT_EQ(order,
              (std::vector<std::string>{"handle", "class", "id", "style", "exstyle", "rect", "text", "visible",
                                        "enabled", "owner", "program", "pid", "focused", "foreground", "children"}));

    EXPECT_TRUE(windows[0]["owner"].is_null());
    EXPECT_EQ(windows[1]["owner"], main_handle);
    const phone::Json &children = windows[0]["children"];
    EXPECT_EQ(children[0]["items"][1]["text"], "Tue");
    EXPECT_EQ(children[0]["items"][1]["selected"], true);
    EXPECT_EQ(children[0]["current"], 1);
    EXPECT_EQ(children[1]["check"], 1);
    EXPECT_EQ(children[2]["time_status"], "valid");
    EXPECT_EQ(children[2]["time"], "06:45:00");
    EXPECT_FALSE(children[1].contains("items")) << "only list boxes have items";
    EXPECT_FALSE(children[0].contains("check")) << "only buttons with a check have one";
}

TEST_F(WindowDumpTest, AnEndedProgramLeavesNoWindows) {
    phone_.press(VK_ESCAPE);
    ASSERT_FALSE(panel_->running);
    phone::WindowDump after = phone::dump_windows(phone_);
    EXPECT_TRUE(after.windows.empty());
    EXPECT_EQ(after.foreground, nullptr);
    EXPECT_EQ(after.focus, nullptr);
    phone::Json doc = parse_json(phone::to_json(after));
    EXPECT_TRUE(doc["foreground"].is_null());
    EXPECT_EQ(doc["windows"].size(), 0u);
}

TEST_F(WindowDumpTest, WritesTheFileAndNamesOneItCannotWriteLeavingNothingBehind) {
    const phone::testing::ScratchFolder scratch("window-dump");
    const auto &dir = scratch.path();
    const auto file = dir / "d.json";
    std::string error;
    ASSERT_TRUE(phone::write_window_dump(phone_, file, error)) << error;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(parse_json(text.str())["windows"].size(), 2u);

    EXPECT_FALSE(phone::write_window_dump(phone_, dir / "no-such-folder" / "d.json", error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    // A folder in the file's place: the temporary file is written, the rename fails.
    std::filesystem::create_directory(dir / "taken.json");
    EXPECT_FALSE(phone::write_window_dump(phone_, dir / "taken.json", error));
    EXPECT_NE(error.find("taken.json"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.json.tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.json"));
}

}  // namespace
