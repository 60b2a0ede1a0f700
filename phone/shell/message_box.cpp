// MessageBoxW as the Smartphone shows it: a full-screen modal dialog with the caption as its
// title, the icon beside the text, and the buttons on the soft keys. The Smartphone knows
// four button sets (OK; OK and Cancel; Retry and Cancel; Yes and No). Back closes the box as
// OK when it has one soft key, as its right one (Cancel or No) when it has two; the action
// key chooses the default button.
#include <windows.h>

#include <string>
#include <vector>

#include "phone/kernel/modules.h"
#include "phone/kernel/utf.h"
#include "phone/kernel/kernel.h"
#include "phone/shell/menu_bar.h"
#include "phone/shell/shell_res.h"
#include "phone/shell/shell.h"
#include "phone/shell/shell_resources.h"

namespace phone {

namespace {

struct Choice {
    int result;
    std::u16string label;
};

// The soft keys of a box type, left first; empty for a set the Smartphone does not have.
std::vector<Choice> choices_of(const Shell &shell, UINT type) {
    auto word = [&](UINT id) { return shell.word(id); };
    switch (type & MB_TYPEMASK) {
        case MB_OK:
            return {{IDOK, word(IDS_BOX_OK)}};
        case MB_OKCANCEL:
            return {{IDOK, word(IDS_BOX_OK)}, {IDCANCEL, word(IDS_BOX_CANCEL)}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, word(IDS_BOX_RETRY)}, {IDCANCEL, word(IDS_BOX_CANCEL)}};
        case MB_YESNO:
            return {{IDYES, word(IDS_BOX_YES)}, {IDNO, word(IDS_BOX_NO)}};
        default:
            return {};
    }
}

// The icon, drawn as a sign: its colour, the glyph's and the glyph.
struct Sign {
    COLORREF back, ink;
    const char16_t *glyph;
};

const Sign *sign_of(UINT type) {
    static const Sign hand{RGB(0xC0, 0x20, 0x20), RGB(0xFF, 0xFF, 0xFF), u"X"};
    static const Sign question{RGB(0x20, 0x50, 0xB0), RGB(0xFF, 0xFF, 0xFF), u"?"};
    static const Sign exclamation{RGB(0xF0, 0xC0, 0x20), RGB(0x00, 0x00, 0x00), u"!"};
    static const Sign asterisk{RGB(0x20, 0x50, 0xB0), RGB(0xFF, 0xFF, 0xFF), u"i"};
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return &hand;
        case MB_ICONQUESTION:
            return &question;
        case MB_ICONEXCLAMATION:
            return &exclamation;
        case MB_ICONASTERISK:
            return &asterisk;
        default:
            return nullptr;
    }
}

struct Box {
    std::u16string text, caption;
    UINT type = MB_OK;
    std::vector<Choice> choices;

    int back_result() const { return choices.size() == 1 ? choices[0].result : choices[1].result; }
    int default_result() const {
        std::size_t i = (type & MB_DEFMASK) == MB_DEFBUTTON2 && choices.size() > 1 ? 1 : 0;
        return choices[i].result;
    }
};

constexpr int kMargin = 6;
constexpr int kTextId = 0xFFFF;

int sign_size(HWND dlg) {
    HDC dc = GetDC(dlg);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dlg, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
    return tm.tmHeight * 2;
}

void paint_sign(HWND dlg, HDC dc, const Sign &sign) {
    int size = sign_size(dlg);
    RECT rc{kMargin, kMargin, kMargin + size, kMargin + size};
    HBRUSH brush = CreateSolidBrush(sign.back);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    // The glyph in bold, filling most of the sign.
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(dlg, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    lf.lfHeight = -(size * 3 / 4);
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, sign.ink);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, sign.glyph, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

// False when the box cannot be made whole: a box without its text or its soft keys is
// no box, so MessageBoxW fails instead.
bool init_box(HWND dlg, Box &box) {
    SetWindowLongPtrW(dlg, DWL_USER, reinterpret_cast<LONG_PTR>(&box));
    // Full screen, between the bars: the work area.
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    MoveWindow(dlg, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    SetWindowTextW(dlg, box.caption.c_str());

    RECT client;
    GetClientRect(dlg, &client);
    int left = kMargin + (sign_of(box.type) ? sign_size(dlg) + kMargin : 0);
    HWND text = CreateWindowExW(0, u"STATIC", box.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, left,
                                kMargin, client.right - left - kMargin, client.bottom - 2 * kMargin, dlg,
                                reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kTextId)), nullptr, nullptr);
    if (!text) return false;
    SendMessageW(text, WM_SETFONT, SendMessageW(dlg, WM_GETFONT, 0, 0), FALSE);

    std::vector<SoftKey> keys;
    for (const Choice &c : box.choices) keys.push_back({static_cast<UINT>(c.result), true, c.label, std::nullopt});
    return create_menu_bar(dlg, nullptr, std::move(keys)) != nullptr;
}

INT_PTR CALLBACK MessageBoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    Box *box = reinterpret_cast<Box *>(GetWindowLongPtrW(dlg, DWL_USER));
    switch (msg) {
        case WM_INITDIALOG:
            if (!init_box(dlg, *reinterpret_cast<Box *>(lp))) {
                // Ended before it is shown; the reason stays for GetLastError.
                DWORD error = GetLastError();
                EndDialog(dlg, 0);
                SetLastError(error);
            }
            return FALSE;  // nothing takes the focus: the keys are the soft keys'
        case WM_COMMAND: {
            if (!box) return FALSE;
            int id = LOWORD(wp);
            for (const Choice &c : box->choices)
                if (c.result == id) {
                    EndDialog(dlg, id);
                    return TRUE;
                }
            if (id == IDCANCEL)
                EndDialog(dlg, box->back_result());
            else if (id == IDOK)
                EndDialog(dlg, box->default_result());
            return TRUE;
        }
        case WM_PAINT: {
            const Sign *sign = box ? sign_of(box->type) : nullptr;
            if (!sign) return FALSE;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(dlg, &ps);
            paint_sign(dlg, dc, *sign);
            EndPaint(dlg, &ps);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// A dialog template of no controls, the phone's dialog font and no title: the box is laid
// out when it opens.
std::vector<WORD> box_template() {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    // style, extended style, no controls, position and size, no menu, the dialog class, no
    // title, then the font's point size and face.
    std::vector<WORD> t = {LOWORD(style), HIWORD(style), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
    for (const char16_t *face = u"Nina"; *face; ++face) t.push_back(*face);
    t.push_back(0);
    return t;
}

}  // namespace

std::u16string Shell::word(UINT id) const {
    return kernel_.modules().system_string("shell", phone_shell_res, phone_shell_res_size, id);
}

int Shell::message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    Box box;
    box.choices = choices_of(*this, type);
    if (box.choices.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    box.type = type;
    box.text = text ? text : u"";
    box.caption = caption ? caption : word(IDS_BOX_CAPTION);
    Process *p = kernel_.current_process();
    kernel_.log("message-box", {{"program", p ? p->name : std::string("phone")},
                                {"caption", to_utf8(box.caption)},
                                {"text", to_utf8(box.text)},
                                {"type", type}});
    std::vector<WORD> tmpl = box_template();
    INT_PTR result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()), owner,
                                             MessageBoxProc, reinterpret_cast<LPARAM>(&box));
    return result > 0 ? static_cast<int>(result) : 0;
}

}  // namespace phone
