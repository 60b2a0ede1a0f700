#include "phone/kernel/reg_tree.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace phone {

namespace {

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string fold_name(std::u16string_view name) {
    std::u16string out(name);
    for (auto &c : out) {
        // The platform upper-cases each UTF-16 unit on its own; surrogates stay as they are.
        // Nearly every name is ASCII, whose upper case needs no table.
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
        } else if (!is_high_surrogate(c) && !is_low_surrogate(c)) {
            UChar32 up = u_toupper(c);
            if (up <= 0xFFFF) c = static_cast<char16_t>(up);
        }
    }
    return out;
}

bool same_name(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && fold_name(a) == fold_name(b);
}

bool valid_name(std::u16string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (c < 0x20 || c == 0x7F) return false;
        if (is_high_surrogate(c)) {
            if (i + 1 >= name.size() || !is_low_surrogate(name[i + 1])) return false;
            ++i;
        } else if (is_low_surrogate(c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<std::u16string>> split_key_path(std::u16string_view path, std::string *why) {
    auto refuse = [&](const char *reason) -> std::optional<std::vector<std::u16string>> {
        if (why) *why = reason;
        return std::nullopt;
    };
    std::vector<std::u16string> parts;
    if (path.empty()) return parts;
    std::size_t start = 0;
    while (true) {
        if (parts.size() == max_key_depth) return refuse("the key lies more than 512 levels deep");
        std::size_t end = path.find(u'\\', start);
        std::u16string_view part = path.substr(start, end == std::u16string_view::npos ? end : end - start);
        if (part.empty()) return refuse("the key path has an empty part");
        if (part.size() > max_key_name) return refuse("a key name is longer than 255 characters");
        if (!valid_name(part)) return refuse("a key name holds a control character or a lone surrogate");
        parts.emplace_back(part);
        if (end == std::u16string_view::npos) break;
        start = end + 1;
        // The platform takes a trailing backslash as the end of the path.
        if (start == path.size()) break;
    }
    return parts;
}

KeyWalk walk_key_path(RegKey &from, std::u16string_view path, bool make) {
    KeyWalk walk;
    auto parts = split_key_path(path);
    if (!parts || from.depth() + parts->size() > max_key_depth) {
        walk.bad_path = true;
        return walk;
    }
    RegKey *key = &from;
    for (const auto &part : *parts) {
        if (make) {
            key = &key->make_child(part, walk.created);
        } else if (!(key = key->child(part))) {
            return walk;
        }
    }
    walk.key = key;
    return walk;
}

// ---------------------------------------------------------------- RegKey

RegKey::~RegKey() {
    // Children are taken apart one level at a time, so a deep tree unwinds in a loop.
    std::vector<std::unique_ptr<RegKey>> pending;
    for (auto &[folded, child] : children_) pending.push_back(std::move(child));
    children_.clear();
    while (!pending.empty()) {
        std::unique_ptr<RegKey> key = std::move(pending.back());
        pending.pop_back();
        for (auto &[folded, child] : key->children_) pending.push_back(std::move(child));
        key->children_.clear();
    }
}

std::u16string RegKey::path() const {
    std::vector<const RegKey *> chain;
    for (const RegKey *k = this; k; k = k->parent_) chain.push_back(k);
    std::u16string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += u'\\';
        out += (*it)->name_;
    }
    return out;
}

RegKey *RegKey::child(std::u16string_view name) const {
    auto it = children_.find(fold_name(name));
    return it == children_.end() ? nullptr : it->second.get();
}

RegKey &RegKey::make_child(std::u16string_view name, bool &created) {
    auto folded = fold_name(name);
    auto it = children_.find(folded);
    if (it != children_.end()) {
        created = false;
        return *it->second;
    }
    created = true;
    auto &slot = children_[folded];
    slot = std::make_unique<RegKey>(std::u16string(name), this);
    return *slot;
}

bool RegKey::remove_child(std::u16string_view name) { return children_.erase(fold_name(name)) > 0; }

std::vector<const RegKey *> RegKey::children() const {
    std::vector<const RegKey *> out;
    out.reserve(children_.size());
    for (const auto &[folded, key] : children_) out.push_back(key.get());
    return out;
}

const RegValue *RegKey::value(std::u16string_view name) const {
    auto it = places_.find(fold_name(name));
    return it == places_.end() ? nullptr : &values_[it->second];
}

const std::vector<RegValue> &RegKey::values() const {
    if (removed_ > 0) compact();
    return values_;
}

bool RegKey::set_value(std::u16string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
    auto [it, added] = places_.try_emplace(fold_name(name), values_.size());
    if (added) {
        values_.push_back({std::u16string(name), type, std::move(data)});
        return true;
    }
    RegValue &v = values_[it->second];
    if (v.type == type && v.data == data) return false;
    v.type = type;
    v.data = std::move(data);
    return true;
}

bool RegKey::remove_value(std::u16string_view name) {
    auto it = places_.find(fold_name(name));
    if (it == places_.end()) return false;
    values_[it->second] = RegValue{};
    places_.erase(it);
    if (++removed_ > values_.size() / 2) compact();
    return true;
}

void RegKey::compact() const {
    constexpr std::size_t left = SIZE_MAX;
    std::vector<std::size_t> moved_to(values_.size(), left);
    for (const auto &[folded, place] : places_) moved_to[place] = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (moved_to[i] == left) continue;
        moved_to[i] = kept;
        if (kept != i) values_[kept] = std::move(values_[i]);
        ++kept;
    }
    values_.resize(kept);
    removed_ = 0;
    for (auto &[folded, place] : places_) place = moved_to[place];
}

// ---------------------------------------------------------------- RegTree

RegTree::RegTree() {
    for (auto name : root_names) roots_.push_back(std::make_unique<RegKey>(std::u16string(name), nullptr));
}

RegKey *RegTree::root(std::u16string_view name) {
    for (auto &r : roots_)
        if (same_name(r->name(), name)) return r.get();
    return nullptr;
}

const RegKey *RegTree::root(std::u16string_view name) const { return const_cast<RegTree *>(this)->root(name); }

namespace {

// Splits "ROOT\rest" into the root's name and the rest.
std::pair<std::u16string_view, std::u16string_view> split_root(std::u16string_view path) {
    auto slash = path.find(u'\\');
    if (slash == std::u16string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

RegKey *RegTree::find(std::u16string_view path) {
    auto [root_name, rest] = split_root(path);
    RegKey *key = root(root_name);
    return key ? walk_key_path(*key, rest, false).key : nullptr;
}

const RegKey *RegTree::find(std::u16string_view path) const { return const_cast<RegTree *>(this)->find(path); }

RegKey *RegTree::make(std::u16string_view path) {
    auto [root_name, rest] = split_root(path);
    RegKey *key = root(root_name);
    return key ? walk_key_path(*key, rest, true).key : nullptr;
}

bool RegTree::remove(std::u16string_view path) {
    RegKey *key = find(path);
    if (!key || !key->parent()) return false;
    return key->parent()->remove_child(key->name());
}

}  // namespace phone
