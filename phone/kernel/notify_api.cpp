// The user-notification functions of <notify.h>, over phone::Notifications.
#include <notify.h>

#include <algorithm>
#include <array>
#include <vector>

#include "phone/kernel/calendar.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/utf.h"

namespace {

// Zero stands for "no such handle": a null HANDLE and one too wide both come back as 0, so callers
// test for that alone. 0x100000005 gives 0 instead of being cut down to 5, which could name
// another notification.
std::uint32_t handle_value(HANDLE h) {
    auto v = reinterpret_cast<std::uintptr_t>(h);
    // Handles of the store fit in 32 bits; anything wider is none of its.
    return v > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(v);
}

std::u16string text_of(const WCHAR *s) { return phone::from_wide(s); }

// Which fields must be filled depends on the type: an event needs only an application and its
// dates are not looked at, while the classic and period types need a user notification. The dates
// are stored unchecked after this, so a new type needs its own case here or it is refused.
bool checks_out(const CE_NOTIFICATION_TRIGGER &t, const CE_USER_NOTIFICATION *user) {
    if (t.dwSize != sizeof(CE_NOTIFICATION_TRIGGER)) return false;
    switch (t.dwType) {
        case CNT_EVENT:
            return t.lpszApplication != nullptr;
        case CNT_TIME:
            // Runs the application at the time; a user notification may come with it.
            return t.lpszApplication != nullptr && phone::valid_date_time(t.stStartTime);
        case CNT_CLASSICTIME:
            return user != nullptr && phone::valid_date_time(t.stStartTime);
        case CNT_PERIOD:
            return user != nullptr && phone::valid_date_time(t.stStartTime) && phone::valid_date_time(t.stEndTime);
        default:
            return false;
    }
}

}  // namespace

HANDLE WINAPI CeSetUserNotificationEx(HANDLE hNotification, CE_NOTIFICATION_TRIGGER *pcnt,
                                      CE_USER_NOTIFICATION *pceun) {
    if (!pcnt || !checks_out(*pcnt, pceun)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Everything is copied into n before the store sees it, so the stored notification holds its
    // own texts and not the caller's pointers.
    phone::Notification n;
    n.type = pcnt->dwType;
    n.event = pcnt->dwEvent;
    n.start = pcnt->stStartTime;
    n.end = pcnt->stEndTime;
    n.application = text_of(pcnt->lpszApplication);
    n.arguments = text_of(pcnt->lpszArguments);
    if (pceun) {
        n.user = true;
        n.action_flags = pceun->ActionFlags;
        n.title = text_of(pceun->pwszDialogTitle);
        n.text = text_of(pceun->pwszDialogText);
        n.sound = text_of(pceun->pwszSound);
        n.max_sound = pceun->nMaxSound;
    }
    // A wanted handle of 0 asks the store for a new notification. That is why a non-null HANDLE
    // that maps to 0 has to be refused below: passed on, it would add a notification where the
    // caller meant to change one.
    std::uint32_t wanted = 0;
    if (hNotification) {
        // Changing a notification the store does not hold is refused, as on the device.
        wanted = handle_value(hNotification);
        if (wanted == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    std::uint32_t handle = phone::kernel().notifications().set(wanted, std::move(n));
    // The store answers 0 when it did not take the notification, and 0 would also read as a null
    // HANDLE, so it becomes an error here.
    if (handle == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
}

BOOL WINAPI CeClearUserNotification(HANDLE hNotification) {
    std::uint32_t handle = handle_value(hNotification);
    if (!phone::kernel().notifications().clear(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CeGetUserNotificationHandles(HANDLE *rghNotifications, DWORD cHandles, LPDWORD pcHandlesNeeded) {
    std::vector<std::uint32_t> all = phone::kernel().notifications().handles();
    // The count is set before the room is checked, so a caller can pass 0 handles to learn the
    // size and then call again. With 3 in the store and room for 2 the call fails, reports 3 and
    // leaves the array as it was. An empty store succeeds even with a null array.
    if (pcHandlesNeeded) *pcHandlesNeeded = static_cast<DWORD>(all.size());
    if (all.size() > cHandles || (!rghNotifications && !all.empty())) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        rghNotifications[i] = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(all[i]));
    return TRUE;
}

namespace {

// Lays a notification out in the caller's buffer: the header, the trigger, the user
// notification when there is one, then the texts, each record aligned for its pointers.
// Nothing is allocated: a program that lists the store reads every record.
class InfoLayout {
public:
    // Only works out offsets; nothing is written until write(). The order in which texts are added
    // is fixed: write() takes 0 and 1 as application and arguments, and 2 to 4 as title, text and
    // sound.
    explicit InfoLayout(const phone::Notification &n) : n_(n) {
        texts_[count_++] = &n.application;
        texts_[count_++] = &n.arguments;
        if (n.user)
            for (const std::u16string *s : {&n.title, &n.text, &n.sound}) texts_[count_++] = s;
        header_ = take(sizeof(CE_NOTIFICATION_INFO_HEADER), alignof(CE_NOTIFICATION_INFO_HEADER));
        trigger_ = take(sizeof(CE_NOTIFICATION_TRIGGER), alignof(CE_NOTIFICATION_TRIGGER));
        if (n.user) user_ = take(sizeof(CE_USER_NOTIFICATION), alignof(CE_USER_NOTIFICATION));
        // One unit more than the text, for its terminator: an application of 8 units takes 18
        // bytes, and an empty text still takes 2.
        for (std::size_t i = 0; i < count_; ++i)
            text_at_[i] = take((texts_[i]->size() + 1) * sizeof(WCHAR), alignof(WCHAR));
    }

    DWORD size() const { return static_cast<DWORD>(size_); }

    // The buffer must hold at least size() bytes. Offsets are aligned from its start, so the
    // records are aligned only if the buffer itself is.
    void write(BYTE *buffer) const {
        // Clears the gaps between records as well, so no earlier bytes of the buffer remain in the
        // result.
        std::fill(buffer, buffer + size_, BYTE{0});
        std::array<WCHAR *, kMostTexts> text{};
        for (std::size_t i = 0; i < count_; ++i) {
            auto *out = reinterpret_cast<WCHAR *>(buffer + text_at_[i]);
            std::copy(texts_[i]->begin(), texts_[i]->end(), out);
            out[texts_[i]->size()] = 0;
            text[i] = out;
        }
        auto *trigger = reinterpret_cast<CE_NOTIFICATION_TRIGGER *>(buffer + trigger_);
        trigger->dwSize = sizeof(CE_NOTIFICATION_TRIGGER);
        trigger->dwType = n_.type;
        trigger->dwEvent = n_.event;
        // These are addresses inside the caller's buffer. A plain byte copy of the buffer to
        // another place would still point into the first one.
        trigger->lpszApplication = text[0];
        trigger->lpszArguments = text[1];
        trigger->stStartTime = n_.start;
        trigger->stEndTime = n_.end;
        // Stays null for a notification without a user part, and the header passes that null on.
        CE_USER_NOTIFICATION *user = nullptr;
        if (n_.user) {
            user = reinterpret_cast<CE_USER_NOTIFICATION *>(buffer + user_);
            user->ActionFlags = n_.action_flags;
            user->pwszDialogTitle = text[2];
            user->pwszDialogText = text[3];
            user->pwszSound = text[4];
            user->nMaxSound = n_.max_sound;
        }
        auto *header = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER *>(buffer + header_);
        header->hNotification = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(n_.handle));
        header->dwStatus = 0;  // the store holds only what has not fired yet
        header->pcent = trigger;
        header->pceun = user;
    }

private:
    // The application and its arguments; the title, text and sound of a user notification.
    static constexpr std::size_t kMostTexts = 5;

    // Reserves the next record and returns its offset, first rounding the end up to the alignment:
    // with 42 bytes used and an alignment of 8, (42 + 7) / 8 * 8 puts the record at 48. Calls must
    // follow the order the records have in the buffer.
    std::size_t take(std::size_t bytes, std::size_t align) {
        size_ = (size_ + align - 1) / align * align;
        std::size_t at = size_;
        size_ += bytes;
        return at;
    }

    // A reference, not a copy: the layout may not outlive the notification, nor may the
    // notification change between the constructor and write().
    const phone::Notification &n_;
    std::array<const std::u16string *, kMostTexts> texts_{};
    std::size_t count_ = 0;
    std::size_t size_ = 0;
    std::size_t header_ = 0, trigger_ = 0, user_ = 0;
    std::array<std::size_t, kMostTexts> text_at_{};
};

}  // namespace

BOOL WINAPI CeGetUserNotification(HANDLE hNotification, DWORD cBufferSize, LPDWORD pcBytesNeeded, LPBYTE pBuffer) {
    const phone::Notification *n = phone::kernel().notifications().find(handle_value(hNotification));
    if (!n) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    InfoLayout layout(*n);
    // Set before the buffer is checked, so a first call with a null buffer fails but tells the
    // size for the second.
    if (pcBytesNeeded) *pcBytesNeeded = layout.size();
    if (!pBuffer || cBufferSize < layout.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    layout.write(pBuffer);
    return TRUE;
}
