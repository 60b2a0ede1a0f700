#include "phone/kernel/locale.h"

#include <algorithm>
#include <stdexcept>

#include <unicode/uloc.h>

#include "phone/kernel/config.h"
#include "phone/kernel/event_log.h"
#include "phone/kernel/registry.h"

namespace phone {

Locale::Locale(Config &config, const Registry &registry, EventLog &log)
    : config_(config), log_(log), data_(config.locale) {
    // The 12- or 24-hour clock the Date and Time settings chose, as they keep it: "iTime",
    // "0" or "1". Anything else leaves the locale's own clock.
    const RegValue *clock = registry.value(kHourClockKey, u"iTime");
    std::u16string text;
    if (clock && clock->type == REG_SZ)
        for (std::size_t i = 0; i + 1 < clock->data.size(); i += 2)
            text += static_cast<char16_t>(clock->data[i] | clock->data[i + 1] << 8);
    while (!text.empty() && text.back() == 0) text.pop_back();
    if (text == u"0" || text == u"1") data_.set_hour_clock(text == u"1");
}

Locale::~Locale() = default;

void Locale::set_locale(std::string name) {
    LocaleData data(name);  // throws before anything changes
    data_ = std::move(data);
    config_.locale = data_.name();
    log_.log("locale", {{"name", data_.name()}});
    broadcast_change();
}

void Locale::set_hour_clock(bool twenty_four) {
    data_.set_hour_clock(twenty_four);
    log_.log("hour_clock", {{"twenty_four", twenty_four}});
    broadcast_change();
}

void Locale::set_override(LCTYPE type, std::u16string value) {
    if (!LocaleData::answers(type))
        throw std::invalid_argument("locale override: the phone has no locale item " + std::to_string(type));
    overrides_[type & ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE)] = std::move(value);
}

void Locale::clear_overrides() { overrides_.clear(); }

std::optional<std::u16string> Locale::lookup(LCID lcid, LCTYPE type) const {
    LCTYPE item = type & ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE);
    if (!LocaleData::answers(item)) return std::nullopt;
    // 0 is the neutral locale, which stands for the user's.
    if (lcid != 0 && lcid != LOCALE_USER_DEFAULT && lcid != LOCALE_SYSTEM_DEFAULT &&
        (data_.lcid() == 0 || lcid != data_.lcid())) {
        const LocaleData *other = other_locale(lcid);
        if (!other) return std::nullopt;
        return other->item(item, false);
    }
    bool user_settings = (type & LOCALE_NOUSEROVERRIDE) == 0;
    if (user_settings) {
        auto it = overrides_.find(item);
        if (it != overrides_.end()) return it->second;
    }
    return data_.item(item, user_settings);
}

const LocaleData *Locale::other_locale(LCID lcid) const {
    auto it = others_.find(lcid);
    if (it == others_.end()) {
        std::unique_ptr<LocaleData> data;
        char name[ULOC_FULLNAME_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_getLocaleForLCID(lcid, name, sizeof name, &status);
        if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING && LocaleData::known(name))
            data = std::make_unique<LocaleData>(name);
        it = others_.emplace(lcid, std::move(data)).first;
    }
    return it->second.get();
}

void Locale::broadcast_change() {
    for (auto &tell_programs : on_change_) tell_programs();
}

int copy_locale_answer(std::u16string_view answer, WCHAR *buffer, int capacity, DWORD &error) {
    if (capacity < 0) {
        error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    int needed = static_cast<int>(answer.size()) + 1;
    if (capacity == 0) return needed;
    if (!buffer) {
        error = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    if (capacity < needed) {
        // The platform fills the buffer it was given and leaves no terminator.
        std::copy_n(answer.begin(), capacity, buffer);
        error = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    std::copy(answer.begin(), answer.end(), buffer);
    buffer[answer.size()] = 0;
    return needed;
}

}  // namespace phone
