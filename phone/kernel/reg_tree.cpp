#include "phone/kernel/reg_tree.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace phone {

namespace {

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

constexpr std::size_t max_key_name = 255;  // the platform's limit for one key name

}  // namespace

std::u16string fold_name(std::u16string_view name) {
    std::u16string out(name);
    for (auto &c : out) {
        // The platform upper-cases each UTF-16 unit on its own; surrogates stay as they are.
        if (!is_high_surrogate(c) && !is_low_surrogate(c)) {
            UChar32 up = u_toupper(c);
            if (up <= 0xFFFF)
                c = static_cast<char16_t>(up);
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
        if (c < 0x20 || c == 0x7F)
            return false;
        if (is_high_surrogate(c)) {
            if (i + 1 >= name.size() || !is_low_surrogate(name[i + 1]))
                return false;
            ++i;
        } else if (is_low_surrogate(c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<std::u16string>> split_key_path(std::u16string_view path) {
    std::vector<std::u16string> parts;
    if (path.empty())
        return parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = path.find(u'\\', start);
        std::u16string_view part = path.substr(start, end == std::u16string_view::npos ? end : end - start);
        if (part.empty() || part.size() > max_key_name || !valid_name(part))
            return std::nullopt;
        parts.emplace_back(part);
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
        // The platform takes a trailing backslash as the end of the path.
        if (start == path.size())
            break;
    }
    return parts;
}

// ---------------------------------------------------------------- RegKey

std::u16string RegKey::path() const {
    if (!parent_)
        return name_;
    return parent_->path() + u"\\" + name_;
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
    slot->dirty_ = true;
    dirty_ = true;
    return *slot;
}

bool RegKey::remove_child(std::u16string_view name) {
    if (children_.erase(fold_name(name)) == 0)
        return false;
    dirty_ = true;
    return true;
}

std::vector<const RegKey *> RegKey::children() const {
    std::vector<const RegKey *> out;
    out.reserve(children_.size());
    for (const auto &[folded, key] : children_)
        out.push_back(key.get());
    return out;
}

const RegValue *RegKey::value(std::u16string_view name) const {
    auto it = std::find_if(values_.begin(), values_.end(), [&](const RegValue &v) { return same_name(v.name, name); });
    return it == values_.end() ? nullptr : &*it;
}

bool RegKey::set_value(std::u16string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
    auto it = std::find_if(values_.begin(), values_.end(), [&](const RegValue &v) { return same_name(v.name, name); });
    if (it == values_.end()) {
        values_.push_back({std::u16string(name), type, std::move(data)});
    } else {
        if (it->type == type && it->data == data)
            return false;
        it->type = type;
        it->data = std::move(data);
    }
    dirty_ = true;
    return true;
}

bool RegKey::remove_value(std::u16string_view name) {
    auto it = std::find_if(values_.begin(), values_.end(), [&](const RegValue &v) { return same_name(v.name, name); });
    if (it == values_.end())
        return false;
    values_.erase(it);
    dirty_ = true;
    return true;
}

// ---------------------------------------------------------------- RegTree

RegTree::RegTree() {
    for (auto name : root_names)
        roots_.push_back(std::make_unique<RegKey>(std::u16string(name), nullptr));
}

RegKey *RegTree::root(std::u16string_view name) {
    for (auto &r : roots_)
        if (same_name(r->name(), name))
            return r.get();
    return nullptr;
}

const RegKey *RegTree::root(std::u16string_view name) const { return const_cast<RegTree *>(this)->root(name); }

namespace {

// Splits "ROOT\rest" into the root's name and the rest.
std::pair<std::u16string_view, std::u16string_view> split_root(std::u16string_view path) {
    auto slash = path.find(u'\\');
    if (slash == std::u16string_view::npos)
        return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

RegKey *RegTree::find(std::u16string_view path) {
    auto [root_name, rest] = split_root(path);
    RegKey *key = root(root_name);
    auto parts = split_key_path(rest);
    if (!key || !parts)
        return nullptr;
    for (const auto &part : *parts) {
        key = key->child(part);
        if (!key)
            return nullptr;
    }
    return key;
}

const RegKey *RegTree::find(std::u16string_view path) const { return const_cast<RegTree *>(this)->find(path); }

RegKey *RegTree::make(std::u16string_view path) {
    auto [root_name, rest] = split_root(path);
    RegKey *key = root(root_name);
    auto parts = split_key_path(rest);
    if (!key || !parts)
        return nullptr;
    for (const auto &part : *parts) {
        bool created = false;
        key = &key->make_child(part, created);
    }
    return key;
}

bool RegTree::remove(std::u16string_view path) {
    RegKey *key = find(path);
    if (!key || !key->parent())
        return false;
    return key->parent()->remove_child(key->name());
}

namespace {

void visit(RegKey &key, auto &&f) {
    f(key);
    for (const RegKey *c : key.children())
        visit(const_cast<RegKey &>(*c), f);
}

}  // namespace

void RegTree::mark_all_clean() {
    for (auto &r : roots_)
        visit(*r, [](RegKey &k) { k.set_dirty(false); });
}

bool RegTree::any_dirty() const {
    bool dirty = false;
    for (auto &r : roots_)
        visit(*r, [&](RegKey &k) { dirty = dirty || k.dirty(); });
    return dirty;
}

}  // namespace phone
