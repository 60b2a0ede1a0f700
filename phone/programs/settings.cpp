// The phone's Settings program. One instance runs; its main window, of class "MSSettings",
// lists the pages. The command line names a page ("sounds.cpl.xml", "soundscdma.cpl.xml",
// "clock.cpl.xml"), which opens in front, owned by the main window, once it has loaded;
// a second start hands its page to the running instance and ends. A page applies each change
// as it is made; Done and Back keep them, Cancel (IDCANCEL) puts back what the page opened
// with. A choice list over a page closes on IDCANCEL and on Back without choosing. A page
// started by name leaves the main window hidden, so closing it goes back to the program that
// was in front before.
//
// The Date and Time page shows the phone's date (in the locale's long form) and time (its short
// time), running with the clock; Left, Right and digits type a new one into the selected row's
// fields, in the locale's short forms. Done or Back sets it (SetLocalTime, which tells every
// program with WM_TIMECHANGE) and starts clocknot, which reschedules the alarms, as the Clock
// does when the time changes; Cancel forgets it. Every choice of the pages is kept in the
// registry under HKEY_CURRENT_USER as it is made, and read back when the program starts; the
// 12- or 24-hour clock the phone reads at boot.
#include <windows.h>
#include <aygshell.h>
#include <phone_calls.h>
#include <tpcshell.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "phone/kernel/calendar.h"
#include "phone/kernel/time_picture.h"
#include "phone/kernel/utf.h"
#include "phone/programs/programs.h"
#include "phone/programs/settings_resources.h"
#include "phone/programs/settings_pages.h"
#include "phone/user/scroll_bar.h"

namespace phone {

namespace settings {
namespace {

constexpr const WCHAR *kMainClass = u"MSSettings";
constexpr const WCHAR *kPageClass = u"MSSettingsPage";
constexpr const WCHAR *kChoiceClass = u"MSSettingsChoice";

// Sent by a second start to the running instance; wParam is the Page it was given.
constexpr UINT kHandOverPage = WM_APP + 1;
// Posted to the main window: load the page of wParam and show it.
constexpr UINT kShowPage = WM_APP + 2;

// A page takes this long to load, on the phone's clock: whoever starts one has to wait
// for it to come to the front.
constexpr DWORD kPageLoadMs = 300;

// The Date and Time page's tick: its date and time run with the clock.
constexpr UINT_PTR kTickTimer = 1;

constexpr COLORREF kHighlight = RGB(0x31, 0x6A, 0xC5);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kValueText = RGB(0x40, 0x40, 0x80);
constexpr COLORREF kHighlightText = RGB(0xFF, 0xFF, 0xFF);
constexpr int kRowPadding = 8;

// A screen that is one list: the main screen, a page, or a choice list over a page.
struct ListScreen {
    HWND hwnd = nullptr;
    std::vector<Setting> rows;  // the main screen and choice lists have labels only
    ListCursor cursor;
    bool two_lines = false;  // each row shows its value under its label
};

class SettingsProgram {
public:
    explicit SettingsProgram(HINSTANCE instance) : instance_(instance), words_(string_table(instance)) {}

    // Registers the classes and makes the main window, hidden until there is something to
    // show. False when either fails.
    bool create();
    void request(Page page) { PostMessageW(main_.hwnd, kShowPage, static_cast<WPARAM>(page), 0); }
    int run();

    void add_soft_keys(HWND h);
    static LRESULT CALLBACK MainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK PageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK ChoiceProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

private:
    LRESULT main_message(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT page_message(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT choice_message(HWND h, UINT msg, WPARAM wp, LPARAM lp);

    void show(Page page);
    void open_page(Page page);
    void close_page();
    // Puts every setting of the page back to what it was when the page opened.
    void revert_page();
    void open_choice();
    void close_choice();
    void change_setting(std::size_t row, std::size_t choice);
    // Writes a kept setting's choice to its registry value.
    void keep(const Setting &setting);
    // The choice the registry keeps for a setting, or the setting's own.
    std::size_t kept_choice(const Setting &setting) const;
    std::vector<Setting> date_time_rows() const;
    // ---- the Date and Time page's date and time
    // The date and time it shows: the phone's clock and what the user typed.
    SYSTEMTIME page_time() const;
    void make_editors();
    FieldEditor *editor_of(std::size_t row);
    void edit_clock(WPARAM key_or_char, bool is_char);
    void refresh_date_time();
    void arm_tick();
    // Sets the phone's clock to what was typed, and has the Clock reschedule.
    void set_clock();
    std::vector<Setting> sound_rows() const;
    // The main screen's title and rows in the phone's language as it is now.
    void name_main();

    int row_height(const ListScreen &s) const { return (s.two_lines ? 2 : 1) * line_height_ + kRowPadding; }
    // Up and Down on any list screen: the selection moves one row, stopping at either end,
    // and the list scrolls to show it. False for any other key.
    bool navigate(ListScreen &s, WPARAM key);
    // The keys of each screen beyond Up and Down; false where the key is not the screen's.
    bool main_key(HWND h, WPARAM key);
    bool page_key(HWND h, WPARAM key);
    bool choice_key(HWND h, WPARAM key);
    // Done and Cancel of a page and of a choice list.
    void page_command(WPARAM wp);
    void choice_command(WPARAM wp);
    void page_destroyed(HWND h);
    void choice_destroyed();
    // Scrolls the list so that its selection is on screen.
    void fit(ListScreen &s);
    void paint(ListScreen &s);
    // The list-box messages every list screen answers, so that its rows can be read.
    std::optional<LRESULT> list_message(ListScreen &s, UINT msg, WPARAM wp, LPARAM lp);

    HINSTANCE instance_;
    Words words_;  // read at each use: a change of the phone's language shows at the next
    ListScreen main_;
    std::optional<ListScreen> page_;
    Page page_kind_ = Page::None;
    std::vector<std::size_t> opened_with_;  // each row's choice when the page opened
    std::optional<ListScreen> choice_;
    std::size_t choice_row_ = 0;  // the page's row the choice list is for
    unsigned major_version_ = 0;
    std::vector<std::size_t> sound_choices_;  // kept while the program runs, as the user set them
    int line_height_ = 16;
    std::int64_t clock_shift_ms_ = 0;  // how far the typed date and time are from the phone's clock
    bool clock_typed_ = false;
    FieldEditor date_editor_, time_editor_;
    dtp::Words clock_words_;
};

std::u16string locale_text(LCTYPE type);

SettingsProgram *program_of(HWND h, UINT msg, LPARAM lp) {
    if (msg == WM_CREATE) {
        auto *cs = reinterpret_cast<CREATESTRUCTW *>(lp);
        SetWindowLongPtrW(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    return reinterpret_cast<SettingsProgram *>(GetWindowLongPtrW(h, GWL_USERDATA));
}

LRESULT CALLBACK SettingsProgram::MainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    SettingsProgram *p = program_of(h, msg, lp);
    return p ? p->main_message(h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK SettingsProgram::PageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    SettingsProgram *p = program_of(h, msg, lp);
    return p ? p->page_message(h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK SettingsProgram::ChoiceProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    SettingsProgram *p = program_of(h, msg, lp);
    return p ? p->choice_message(h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

bool SettingsProgram::create() {
    WNDCLASSW wc{};
    wc.hInstance = instance_;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = kMainClass;
    if (!RegisterClassW(&wc)) return false;
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = kPageClass;
    if (!RegisterClassW(&wc)) return false;
    wc.lpfnWndProc = ChoiceProc;
    wc.lpszClassName = kChoiceClass;
    if (!RegisterClassW(&wc)) return false;

    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExW(&version);
    major_version_ = version.dwMajorVersion;
    for (const Setting &s : sound_settings(major_version_, words_)) sound_choices_.push_back(kept_choice(s));

    for (Page page : home_pages()) main_.rows.push_back({page_title(page, words_), {}});
    main_.cursor = ListCursor(main_.rows.size());
    std::u16string title = page_title(Page::None, words_);
    main_.hwnd = CreateWindowExW(0, kMainClass, title.c_str(), 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, nullptr, nullptr, instance_, this);
    if (!main_.hwnd) return false;

    HDC dc = GetDC(main_.hwnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm) && tm.tmHeight > 0) line_height_ = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(main_.hwnd, dc);
    return true;
}

int SettingsProgram::run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// ---------------------------------------------------------------- screens

void SettingsProgram::show(Page page) {
    close_page();
    if (page == Page::None) {
        SetFocus(main_.hwnd);
        ShowWindow(main_.hwnd, SW_SHOW);
        SetForegroundWindow(main_.hwnd);
        return;
    }
    open_page(page);
}

std::vector<Setting> SettingsProgram::date_time_rows() const {
    WCHAR itime[4] = {};
    WCHAR date[80] = {};
    WCHAR time[80] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ITIME, itime, 4);
    SYSTEMTIME now = page_time();
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, date, 80);
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, time, 80);
    return date_time_settings(itime[0] == u'1', date, time, words_);
}

SYSTEMTIME SettingsProgram::page_time() const {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::int64_t ms = epoch_ms_of(now) + now.wMilliseconds + clock_shift_ms_;
    SYSTEMTIME shown{};
    civil_from_epoch_ms(ms, shown);
    return shown;
}

std::size_t SettingsProgram::kept_choice(const Setting &setting) const {
    if (setting.key.empty()) return setting.chosen;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, setting.key.c_str(), 0, 0, &key) != ERROR_SUCCESS) return setting.chosen;
    WCHAR text[64] = {};
    DWORD type = 0, size = sizeof text - sizeof(WCHAR);
    LONG read =
        RegQueryValueExW(key, setting.value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(text), &size);
    RegCloseKey(key);
    // A value that is not one of the choices (another tool's) is left as it is, unused.
    if (read != ERROR_SUCCESS || type != REG_SZ) return setting.chosen;
    return stored_choice(setting, text).value_or(setting.chosen);
}

void SettingsProgram::keep(const Setting &setting) {
    if (setting.key.empty() || setting.chosen >= setting.stored.size()) return;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, setting.key.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
        return;
    const std::u16string &name = setting.stored[setting.chosen];
    RegSetValueExW(key, setting.value_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(name.c_str()),
                   static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
}

void SettingsProgram::make_editors() {
    std::u16string time = locale_text(LOCALE_STIMEFORMAT);
    date_editor_ = FieldEditor(short_date_picture());
    time_editor_ = FieldEditor(format_picture(without_seconds(parse_picture(time))));
    clock_words_.am = locale_text(LOCALE_S1159);
    clock_words_.pm = locale_text(LOCALE_S2359);
}

FieldEditor *SettingsProgram::editor_of(std::size_t row) {
    if (page_kind_ != Page::DateTime) return nullptr;
    if (row == kDateRow) return &date_editor_;
    if (row == kTimeRow) return &time_editor_;
    return nullptr;
}

void SettingsProgram::edit_clock(WPARAM key_or_char, bool is_char) {
    FieldEditor *editor = page_ ? editor_of(page_->cursor.selected()) : nullptr;
    if (!editor) return;
    if (!is_char) {
        editor->move(key_or_char == VK_LEFT ? -1 : 1);
        InvalidateRect(page_->hwnd, nullptr, TRUE);
        return;
    }
    SYSTEMTIME shown = page_time();
    auto c = static_cast<WCHAR>(key_or_char);
    bool changed = c >= u'0' && c <= u'9' ? editor->digit(shown, c - u'0') : c == u'*' && editor->star(shown);
    if (changed) {
        // A typed time starts at its whole minute.
        if (editor == &time_editor_) shown.wSecond = shown.wMilliseconds = 0;
        SYSTEMTIME now{};
        GetLocalTime(&now);
        auto ms = [](const SYSTEMTIME &t) { return epoch_ms_of(t) + t.wMilliseconds; };
        clock_shift_ms_ = ms(shown) - ms(now);
        clock_typed_ = true;
        refresh_date_time();
    }
    InvalidateRect(page_->hwnd, nullptr, TRUE);
}

void SettingsProgram::refresh_date_time() {
    if (!page_ || page_kind_ != Page::DateTime) return;
    std::vector<Setting> rows = date_time_rows();
    for (std::size_t i = 0; i < rows.size() && i < page_->rows.size(); ++i) page_->rows[i].choices = rows[i].choices;
    page_->rows[kClockRow].chosen = rows[kClockRow].chosen;
    InvalidateRect(page_->hwnd, nullptr, TRUE);
}

void SettingsProgram::arm_tick() {
    if (!page_ || page_kind_ != Page::DateTime) return;
    SYSTEMTIME shown = page_time();
    SetTimer(page_->hwnd, kTickTimer, (60 - shown.wSecond) * 1000u - shown.wMilliseconds, nullptr);
}

void SettingsProgram::set_clock() {
    if (!clock_typed_) return;
    SYSTEMTIME target = page_time();
    clock_typed_ = false;
    clock_shift_ms_ = 0;
    if (!SetLocalTime(&target)) return;
    // The Clock's alarms are due by the clock: a new time has them scheduled afresh.
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(u"clocknot", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

std::u16string locale_text(LCTYPE type) {
    WCHAR text[80] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 80);
    return text;
}

std::vector<Setting> SettingsProgram::sound_rows() const {
    std::vector<Setting> rows = sound_settings(major_version_, words_);
    for (std::size_t i = 0; i < rows.size() && i < sound_choices_.size(); ++i) rows[i].chosen = sound_choices_[i];
    return rows;
}

void SettingsProgram::name_main() {
    for (std::size_t i = 0; i < main_.rows.size() && i < home_pages().size(); ++i)
        main_.rows[i].label = page_title(home_pages()[i], words_);
    SetWindowTextW(main_.hwnd, page_title(Page::None, words_).c_str());
    InvalidateRect(main_.hwnd, nullptr, TRUE);
}

void SettingsProgram::open_page(Page page) {
    ListScreen s;
    clock_shift_ms_ = 0;
    clock_typed_ = false;
    page_kind_ = page;
    if (page == Page::DateTime) make_editors();
    s.rows = page == Page::Sounds ? sound_rows() : date_time_rows();
    s.cursor = ListCursor(s.rows.size());
    s.two_lines = true;
    page_kind_ = page;
    opened_with_.clear();
    for (const Setting &row : s.rows) opened_with_.push_back(row.chosen);
    page_ = std::move(s);
    std::u16string title = page_title(page, words_);
    HWND h = CreateWindowExW(0, kPageClass, title.c_str(), 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, main_.hwnd, nullptr, instance_, this);
    if (!h) {
        page_.reset();
        return;
    }
    page_->hwnd = h;
    add_soft_keys(h);
    arm_tick();
    // The page takes the keyboard before it comes to the front: keys pressed as soon as
    // it is in front must reach it, not the window that had the focus before.
    SetFocus(h);
    // Modal over the main window, as the platform's dialogs are over their owners.
    EnableWindow(main_.hwnd, FALSE);
    ShowWindow(h, SW_SHOW);
}

// Done (IDOK) on the left soft key, Cancel (IDCANCEL) on the right, as on every
// settings screen.
void SettingsProgram::add_soft_keys(HWND h) {
    SHMENUBARINFO mbi{};
    mbi.cbSize = sizeof mbi;
    mbi.hwndParent = h;
    mbi.nToolBarId = IDR_SETTINGS_MENUBAR;
    mbi.hInstRes = instance_;
    SHCreateMenuBar(&mbi);
}

void SettingsProgram::close_page() {
    close_choice();
    // Its WM_DESTROY gives the main window back its input.
    if (page_) DestroyWindow(page_->hwnd);
}

void SettingsProgram::revert_page() {
    if (!page_) return;
    for (std::size_t row = 0; row < opened_with_.size() && row < page_->rows.size(); ++row)
        if (page_->rows[row].chosen != opened_with_[row]) change_setting(row, opened_with_[row]);
}

void SettingsProgram::open_choice() {
    if (!page_ || choice_) return;
    std::size_t row = page_->cursor.selected();
    if (row >= page_->rows.size() || !page_->rows[row].changeable()) return;
    const Setting &setting = page_->rows[row];
    ListScreen s;
    for (const auto &c : setting.choices) s.rows.push_back({c, {}});
    s.cursor = ListCursor(s.rows.size(), setting.chosen);
    choice_row_ = row;
    choice_ = std::move(s);
    HWND h = CreateWindowExW(0, kChoiceClass, setting.label.c_str(), 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, page_->hwnd, nullptr, instance_, this);
    if (!h) {
        choice_.reset();
        return;
    }
    choice_->hwnd = h;
    add_soft_keys(h);
    fit(*choice_);
    SetFocus(h);
    EnableWindow(page_->hwnd, FALSE);
    ShowWindow(h, SW_SHOW);
}

void SettingsProgram::close_choice() {
    if (choice_) DestroyWindow(choice_->hwnd);
}

void SettingsProgram::change_setting(std::size_t row, std::size_t choice) {
    if (!page_ || row >= page_->rows.size()) return;
    Setting &s = page_->rows[row];
    if (choice == s.chosen || choice >= s.choices.size()) return;
    s.chosen = choice;
    if (page_kind_ == Page::Sounds && row < sound_choices_.size()) sound_choices_[row] = choice;
    keep(s);
    // The phone's clock setting: the locale changes and every program hears of it. The
    // phone has no SetLocaleInfoW, so the Settings stand-in sets it through the phone's own
    // call (<phone_calls.h>).
    if (page_kind_ == Page::DateTime && row == kClockRow) set_hour_clock(choice == 1);
    InvalidateRect(page_->hwnd, nullptr, TRUE);
}

void SettingsProgram::fit(ListScreen &s) {
    RECT rc;
    GetClientRect(s.hwnd, &rc);
    s.cursor.fit(static_cast<std::size_t>((rc.bottom - rc.top) / row_height(s)));
    InvalidateRect(s.hwnd, nullptr, TRUE);
}

bool SettingsProgram::navigate(ListScreen &s, WPARAM key) {
    if (key != VK_UP && key != VK_DOWN) return false;
    if (s.cursor.move(key == VK_UP ? -1 : 1)) fit(s);
    return true;
}

void SettingsProgram::paint(ListScreen &s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(s.hwnd, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(s.hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    HBRUSH highlight = CreateSolidBrush(kHighlight);
    int height = row_height(s);
    // Whole rows only; a list longer than the page shows where it is on a scroll bar at the
    // right, as the phone's scrolling dialogs do.
    std::size_t visible = static_cast<std::size_t>(std::max(1, static_cast<int>(client.bottom) / height));
    int right = client.right;
    if (s.rows.size() > visible) {
        RECT bar{client.right - GetSystemMetrics(SM_CXVSCROLL), 0, client.right, client.bottom};
        paint_vertical_scroll_bar(dc, bar,
                                  ScrollPosition{static_cast<int>(s.cursor.top()), static_cast<int>(visible),
                                                 static_cast<int>(s.rows.size())});
        right = bar.left;
    }
    int y = 0;
    for (std::size_t i = s.cursor.top(); i < s.rows.size() && i < s.cursor.top() + visible; ++i, y += height) {
        const Setting &row = s.rows[i];
        bool selected = i == s.cursor.selected();
        RECT r{0, y, right, y + height};
        if (selected) FillRect(dc, &r, highlight);
        RECT label{6, y + kRowPadding / 2, right - 6, y + kRowPadding / 2 + line_height_};
        SetTextColor(dc, selected ? kHighlightText : kText);
        DrawTextW(dc, row.label.c_str(), static_cast<int>(row.label.size()), &label, DT_SINGLELINE | DT_NOPREFIX);
        if (!s.two_lines) continue;
        std::u16string value = row.value();
        // The selected setting shows the arrows of the phone's spin boxes; a selected date or
        // time its short form, with the field that takes the digits marked.
        FieldEditor *editor = selected && page_ && &s == &*page_ ? editor_of(i) : nullptr;
        dtp::Span field;
        if (editor) value = editor->text(page_time(), clock_words_, &field);
        if (selected && row.changeable()) value = u"\u25C4 " + value + u" \u25BA";
        RECT v{14, label.bottom, right - 6, label.bottom + line_height_};
        SetTextColor(dc, selected ? kHighlightText : kValueText);
        DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &v, DT_SINGLELINE | DT_NOPREFIX);
        if (editor && field.length) {
            SIZE before{}, width{};
            GetTextExtentPoint32W(dc, value.c_str(), static_cast<int>(field.start), &before);
            GetTextExtentPoint32W(dc, value.c_str() + field.start, static_cast<int>(field.length), &width);
            RECT mark{v.left + before.cx - 1, v.top, v.left + before.cx + width.cx + 1, v.bottom};
            FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
            SetTextColor(dc, kHighlight);
            ExtTextOutW(dc, v.left + before.cx, v.top, 0, nullptr, value.c_str() + field.start,
                        static_cast<UINT>(field.length), nullptr);
        }
    }
    DeleteObject(highlight);
    SelectObject(dc, old_font);
    EndPaint(s.hwnd, &ps);
}

std::optional<LRESULT> SettingsProgram::list_message(ListScreen &s, UINT msg, WPARAM wp, LPARAM lp) {
    auto count = static_cast<LRESULT>(s.rows.size());
    auto item = static_cast<std::size_t>(wp);
    switch (msg) {
        case LB_GETCOUNT:
            return count;
        case LB_GETCURSEL:
            return count ? static_cast<LRESULT>(s.cursor.selected()) : LB_ERR;
        case LB_GETTOPINDEX:
            return static_cast<LRESULT>(s.cursor.top());
        case LB_SETCURSEL:
            if (!s.cursor.select(item)) return LB_ERR;
            fit(s);
            return static_cast<LRESULT>(item);
        case LB_GETTEXTLEN:
            return item < s.rows.size() ? static_cast<LRESULT>(s.rows[item].label.size()) : LB_ERR;
        case LB_GETTEXT: {
            if (item >= s.rows.size() || !lp) return LB_ERR;
            const std::u16string &label = s.rows[item].label;
            std::copy(label.begin(), label.end(), reinterpret_cast<WCHAR *>(lp));
            reinterpret_cast<WCHAR *>(lp)[label.size()] = 0;
            return static_cast<LRESULT>(label.size());
        }
        default:
            return std::nullopt;
    }
}

// ---------------------------------------------------------------- the screens' keys and commands

bool SettingsProgram::main_key(HWND h, WPARAM key) {
    switch (key) {
        case VK_TACTION:
            close_page();
            open_page(home_pages()[main_.cursor.selected()]);
            return true;
        case VK_TBACK:
            DestroyWindow(h);
            return true;
        default:
            return false;
    }
}

// Left and Right step the selected setting, or move between a date's or time's fields; the
// action key opens the setting's choices; Back keeps what was set, as Done does.
bool SettingsProgram::page_key(HWND h, WPARAM key) {
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT: {
            std::size_t row = page_->cursor.selected();
            if (row >= page_->rows.size()) return true;
            if (editor_of(row)) {
                edit_clock(key, false);
                return true;
            }
            Setting next = page_->rows[row];
            next.step(key == VK_RIGHT ? 1 : -1);
            change_setting(row, next.chosen);
            return true;
        }
        case VK_TACTION:
            open_choice();
            return true;
        case VK_TBACK:
            SendMessageW(h, WM_COMMAND, IDOK, 0);
            return true;
        default:
            return false;
    }
}

bool SettingsProgram::choice_key(HWND h, WPARAM key) {
    switch (key) {
        case VK_TACTION:
            SendMessageW(h, WM_COMMAND, IDOK, 0);
            return true;
        case VK_TBACK:
            SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
            return true;
        default:
            return false;
    }
}

void SettingsProgram::page_command(WPARAM wp) {
    if (LOWORD(wp) == IDCANCEL) revert_page();
    if (LOWORD(wp) == IDOK) set_clock();
    if (LOWORD(wp) == IDCANCEL || LOWORD(wp) == IDOK) close_page();
}

void SettingsProgram::choice_command(WPARAM wp) {
    if (LOWORD(wp) == IDOK) {
        std::size_t row = choice_row_, picked = choice_->cursor.selected();
        close_choice();
        change_setting(row, picked);
    } else if (LOWORD(wp) == IDCANCEL) {
        close_choice();
    }
}

void SettingsProgram::page_destroyed(HWND h) {
    KillTimer(h, kTickTimer);
    page_.reset();
    page_kind_ = Page::None;
    if (IsWindow(main_.hwnd)) EnableWindow(main_.hwnd, TRUE);
}

void SettingsProgram::choice_destroyed() {
    choice_.reset();
    if (page_ && IsWindow(page_->hwnd)) EnableWindow(page_->hwnd, TRUE);
}

// ---------------------------------------------------------------- window procedures

LRESULT SettingsProgram::main_message(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (main_.hwnd == h)
        if (auto r = list_message(main_, msg, wp, lp)) return *r;
    switch (msg) {
        case kHandOverPage:
            // What was open goes at once; the new page comes once it has loaded.
            close_page();
            request(static_cast<Page>(wp));
            return TRUE;
        case kShowPage:
            Sleep(kPageLoadMs);
            show(static_cast<Page>(wp));
            return 0;
        case WM_KEYDOWN:
            if (navigate(main_, wp) || main_key(h, wp)) return 0;
            break;
        case WM_WININICHANGE:
            name_main();
            return 0;
        case WM_PAINT:
            paint(main_);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT SettingsProgram::page_message(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!page_ || page_->hwnd != h) return DefWindowProcW(h, msg, wp, lp);  // still being created
    switch (msg) {
        case WM_KEYDOWN:
            if (navigate(*page_, wp) || page_key(h, wp)) return 0;
            break;
        case WM_CHAR:
            edit_clock(wp, true);
            return 0;
        case WM_TIMER:
            if (wp == kTickTimer) {
                refresh_date_time();
                arm_tick();
            }
            return 0;
        case WM_TIMECHANGE:
            refresh_date_time();
            arm_tick();
            return 0;
        case WM_COMMAND:
            page_command(wp);
            return 0;
        case WM_CLOSE:
            SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
            return 0;
        case WM_WININICHANGE:
            if (page_kind_ == Page::DateTime) {
                make_editors();
                refresh_date_time();
            }
            return 0;
        case WM_PAINT:
            paint(*page_);
            return 0;
        case WM_DESTROY:
            page_destroyed(h);
            return 0;
    }
    if (auto r = list_message(*page_, msg, wp, lp)) return *r;
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT SettingsProgram::choice_message(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!choice_ || choice_->hwnd != h) return DefWindowProcW(h, msg, wp, lp);
    switch (msg) {
        case WM_KEYDOWN:
            if (navigate(*choice_, wp) || choice_key(h, wp)) return 0;
            break;
        case WM_COMMAND:
            choice_command(wp);
            return 0;
        case WM_CLOSE:
            SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
            return 0;
        case WM_PAINT:
            paint(*choice_);
            return 0;
        case WM_DESTROY:
            choice_destroyed();
            return 0;
    }
    if (auto r = list_message(*choice_, msg, wp, lp)) return *r;
    return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace
}  // namespace settings

int SettingsMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
    using namespace settings;
    Page page = page_named(from_wide(command_line));
    // One instance: a second start gives the running one its page and ends.
    if (HWND running = FindWindowW(kMainClass, nullptr)) {
        SendMessageW(running, kHandOverPage, static_cast<WPARAM>(page), 0);
        return 0;
    }
    SettingsProgram program(instance);
    if (!program.create()) return 1;
    program.request(page);
    return program.run();
}

}  // namespace phone
