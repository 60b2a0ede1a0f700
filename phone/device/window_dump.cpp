#include "phone/device/window_dump.h"

#include <commctrl.h>

#include <functional>

#include "phone/controls/controls.h"
#include "phone/device/json_output.h"
#include "phone/device/output_file.h"
#include "phone/device/phone.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/utf.h"
#include "phone/user/window_manager.h"

namespace phone {

namespace {

bool is_check_button(const Window &w) {
    switch (w.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return true;
        default:
            return false;
    }
}

class Dumper {
public:
    explicit Dumper(Phone &phone) : kernel_(phone.kernel()), wm_(phone.windows()) {}

    WindowDump run() {
        WindowDump d;
        d.screen_width = kernel_.config().screen_width;
        d.screen_height = kernel_.config().screen_height;
        d.t = kernel_.now_ms();
        kernel_.local_time(d.local_time);
        d.foreground = wm_.foreground();
        if (Window *fg = wm_.get(d.foreground)) d.focus = wm_.focus_of(fg->thread);
        if (!wm_.get(d.focus)) d.focus = nullptr;
        focus_ = d.focus;
        foreground_ = d.foreground;
        for (HWND h : wm_.top_level())
            if (auto info = look(h)) d.windows.push_back(std::move(*info));
        return d;
    }

private:
    std::optional<WindowInfo> look(HWND h) {
        Window *w = wm_.get(h);
        if (!w) return std::nullopt;
        WindowInfo info;
        info.handle = h;
        info.window_class = w->cls ? to_utf8(w->cls->name) : std::string();
        info.id = w->parent ? w->id : 0;
        info.style = w->style;
        info.exstyle = w->exstyle;
        info.rect = w->rect;
        info.text = to_utf8(w->text);
        info.visible = wm_.is_visible(h);
        info.enabled = (w->style & WS_DISABLED) == 0;
        info.owner = w->owner;
        info.pid = w->pid;
        if (Process *p = kernel_.find_process(w->pid)) info.program = p->name;
        info.focused = h == focus_;
        info.foreground = h == foreground_;
        const std::vector<HWND> children = w->children;
        const std::u16string cls = w->cls ? w->cls->name : std::u16string();
        const bool check = is_check_button(*w);
        // Asking a control runs its thread; w may not outlive that, so it is not used below.
        if (same_class_name(cls, u"listbox"))
            list_box(h, info);
        else if (same_class_name(cls, u"button") && check)
            info.check = static_cast<int>(ask(h, BM_GETCHECK, 0, 0));
        else if (same_class_name(cls, DATETIMEPICK_CLASSW))
            picker(h, info);
        else if (same_class_name(cls, UPDOWN_CLASSW) && (info.style & UDS_EXPANDABLE))
            spinner(h, info);
        for (HWND c : children)
            if (auto child = look(c)) info.children.push_back(std::move(*child));
        return info;
    }

    LRESULT ask(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return wm_.send(h, msg, wp, lp); }

    void list_box(HWND h, WindowInfo &info) {
        LRESULT count = ask(h, LB_GETCOUNT, 0, 0);
        std::vector<ListItemInfo> items;
        for (LRESULT i = 0; i < count && wm_.get(h); ++i) {
            ListItemInfo item;
            LRESULT len = ask(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            if (len > 0) {
                std::u16string buffer(static_cast<std::size_t>(len) + 1, u'\0');
                LRESULT got = ask(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
                buffer.resize(got > 0 && got <= len ? static_cast<std::size_t>(got) : 0);
                item.text = to_utf8(buffer);
            }
            item.selected = ask(h, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
            items.push_back(std::move(item));
        }
        info.items = std::move(items);
        info.current = static_cast<int>(ask(h, LB_GETCURSEL, 0, 0));
    }

    void picker(HWND h, WindowInfo &info) {
        TimePickerInfo p;
        LRESULT r = ask(h, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&p.time));
        p.status = r == GDT_VALID  ? TimePickerInfo::Status::Valid
                   : r == GDT_NONE ? TimePickerInfo::Status::None
                                   : TimePickerInfo::Status::Error;
        if (auto format = picker_format(h)) p.format = to_utf8(*format);
        info.picker = p;
        // A picker's window text is the time as it shows it, in its format.
        LRESULT len = ask(h, WM_GETTEXTLENGTH, 0, 0);
        std::u16string buffer(static_cast<std::size_t>(std::max<LRESULT>(len, 0)) + 1, u'\0');
        LRESULT got = ask(h, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
        buffer.resize(got > 0 && static_cast<std::size_t>(got) < buffer.size() ? static_cast<std::size_t>(got) : 0);
        info.text = to_utf8(buffer);
    }

    // The phone's spinner shows the items selected in its list box, or its own text.
    void spinner(HWND h, WindowInfo &info) {
        HWND list = reinterpret_cast<HWND>(ask(h, UDM_GETBUDDY, 0, 0));
        info.text = to_utf8(spinner_line(list, h));
    }

    Kernel &kernel_;
    WindowManager &wm_;
    HWND focus_ = nullptr;
    HWND foreground_ = nullptr;
};

Json handle_value(HWND h) {
    if (!h) return nullptr;
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h));
}

Json window_json(const WindowInfo &w) {
    Json out{
        {"handle", handle_value(w.handle)},
        {"class", w.window_class},
        {"id", w.id},
        {"style", static_cast<std::uint32_t>(w.style)},
        {"exstyle", static_cast<std::uint32_t>(w.exstyle)},
        {"rect",
         {{"left", static_cast<std::int32_t>(w.rect.left)},
          {"top", static_cast<std::int32_t>(w.rect.top)},
          {"right", static_cast<std::int32_t>(w.rect.right)},
          {"bottom", static_cast<std::int32_t>(w.rect.bottom)}}},
        {"text", w.text},
        {"visible", w.visible},
        {"enabled", w.enabled},
        {"owner", handle_value(w.owner)},
        {"program", w.program},
        {"pid", static_cast<std::uint32_t>(w.pid)},
        {"focused", w.focused},
        {"foreground", w.foreground},
    };
    if (w.items) {
        Json items = Json::array();
        for (const ListItemInfo &item : *w.items) items.push_back({{"text", item.text}, {"selected", item.selected}});
        out["items"] = std::move(items);
    }
    if (w.current) out["current"] = *w.current;
    if (w.check) out["check"] = *w.check;
    if (w.picker) {
        const char *status = w.picker->status == TimePickerInfo::Status::Valid  ? "valid"
                             : w.picker->status == TimePickerInfo::Status::None ? "none"
                                                                                : "error";
        out["time_status"] = status;
        out["time"] =
            w.picker->status == TimePickerInfo::Status::Valid ? Json(format_time_of_day(w.picker->time)) : Json();
        out["format"] = w.picker->format ? Json(*w.picker->format) : Json();
    }
    Json children = Json::array();
    for (const WindowInfo &c : w.children) children.push_back(window_json(c));
    out["children"] = std::move(children);
    return out;
}

const WindowInfo *find_in(const std::vector<WindowInfo> &list, const std::function<bool(const WindowInfo &)> &pred) {
    for (const WindowInfo &w : list) {
        if (pred(w)) return &w;
        if (const WindowInfo *c = find_in(w.children, pred)) return c;
    }
    return nullptr;
}

}  // namespace

const WindowInfo *WindowDump::find(HWND h) const {
    return find_in(windows, [&](const WindowInfo &w) { return w.handle == h; });
}

const WindowInfo *WindowDump::find_class(std::string_view window_class) const {
    const std::u16string wanted = to_utf16(window_class);
    return find_in(windows, [&](const WindowInfo &w) { return same_class_name(to_utf16(w.window_class), wanted); });
}

WindowDump dump_windows(Phone &phone) {
    // The controls are asked through the platform: this phone's, while a newer one lives too.
    Scheduler::Answering mine(phone.kernel());
    return Dumper(phone).run();
}

std::string to_json(const WindowDump &d) {
    Json windows = Json::array();
    for (const WindowInfo &w : d.windows) windows.push_back(window_json(w));
    const Json out{
        {"screen", {{"width", d.screen_width}, {"height", d.screen_height}}},
        {"t", d.t},
        {"time", format_date_time(d.local_time, DateTimeText::Seconds)},
        {"foreground", handle_value(d.foreground)},
        {"focus", handle_value(d.focus)},
        {"windows", std::move(windows)},
    };
    return json_text(out) + "\n";
}

bool write_window_dump(Phone &phone, const std::filesystem::path &file, std::string &error) {
    const std::string why = write_output_file(file, to_json(dump_windows(phone)));
    if (why.empty()) return true;
    error = "cannot write the window dump " + file.string() + ": " + why;
    return false;
}

}  // namespace phone
