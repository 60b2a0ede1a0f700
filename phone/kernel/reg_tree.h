// The registry's key tree: keys and values named case-insensitively but keeping their
// case, values with a type and exact bytes. No handles, no files, no kernel.
//
// The platform's limits hold everywhere: a key name has at most 255 characters and a
// key lies at most 512 levels below its root. Nothing here recurses, so a tree as deep
// as the limit costs no more stack than a flat one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace phone {

inline constexpr std::size_t max_key_name = 255;   // characters in one key name
inline constexpr std::size_t max_key_depth = 512;  // key names below a root

// Names compare as the platform compares them: unit by unit, upper-cased.
std::u16string fold_name(std::u16string_view name);
bool same_name(std::u16string_view a, std::u16string_view b);

struct RegValue {
    std::u16string name;  // "" is the key's default value
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    bool operator==(const RegValue &) const = default;
};

class RegKey {
public:
    RegKey(std::u16string name, RegKey *parent)
        : name_(std::move(name)), parent_(parent), depth_(parent ? parent->depth_ + 1 : 0) {}
    ~RegKey();
    RegKey(const RegKey &) = delete;
    RegKey &operator=(const RegKey &) = delete;

    const std::u16string &name() const { return name_; }
    RegKey *parent() const { return parent_; }
    // Levels below the root: 0 for a root.
    std::size_t depth() const { return depth_; }
    // "HKEY_LOCAL_MACHINE\Software\...", each part in its stored case.
    std::u16string path() const;

    RegKey *child(std::u16string_view name) const;
    // The child of that name, made when missing (`created` says which).
    RegKey &make_child(std::u16string_view name, bool &created);
    bool remove_child(std::u16string_view name);
    // Children in the order of their folded names, as the registry editor lists them.
    std::vector<const RegKey *> children() const;

    const RegValue *value(std::u16string_view name) const;
    // Values in the order they were first set.
    const std::vector<RegValue> &values() const;
    // Sets type and bytes; a value that exists keeps its place and the case of its name.
    // Returns false when type and bytes were already those.
    bool set_value(std::u16string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
    bool remove_value(std::u16string_view name);

private:
    std::u16string name_;
    RegKey *parent_;
    std::size_t depth_;
    // Drops the places that removed values left in values_.
    void compact() const;

    std::map<std::u16string, std::unique_ptr<RegKey>> children_;  // by folded name
    // Finding, setting and removing a value take the same time however many the key has,
    // so that a file of n values reads in time proportional to n. A removed value leaves
    // its place in values_ (one places_ no longer lists) until values() is asked for or
    // half of the places are left.
    mutable std::vector<RegValue> values_;
    mutable std::size_t removed_ = 0;
    mutable std::unordered_map<std::u16string, std::size_t> places_;  // by folded name
};

// Where a walk down a key path ended.
struct KeyWalk {
    RegKey *key = nullptr;  // the key the path names; null when missing or bad
    bool created = false;   // the walk made the last key of the path
    bool bad_path = false;  // a part is not a key name, or the key would lie too deep
};
// Walks "a\b" down from `from`, making the keys that are missing when `make` is set.
// The one walk behind every lookup and creation of a key by its path.
KeyWalk walk_key_path(RegKey &from, std::u16string_view path, bool make);

// The four roots and the keys under them.
class RegTree {
public:
    RegTree();
    static constexpr std::u16string_view root_names[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",
                                                         u"HKEY_LOCAL_MACHINE", u"HKEY_USERS"};
    RegKey *root(std::u16string_view name);
    const RegKey *root(std::u16string_view name) const;
    const std::vector<std::unique_ptr<RegKey>> &roots() const { return roots_; }

    // A full path "ROOT\a\b"; null when any part is missing.
    RegKey *find(std::u16string_view path);
    const RegKey *find(std::u16string_view path) const;
    // Makes the missing keys of a full path; null when the root is unknown or a part is bad.
    RegKey *make(std::u16string_view path);
    // Removes a key with everything under it; roots stay.
    bool remove(std::u16string_view path);

private:
    std::vector<std::unique_ptr<RegKey>> roots_;
};

// Splits "a\b\c" into its parts; nullopt when a part is empty or not a valid key name,
// or when there are more than max_key_depth parts. `why`, when given, says which.
std::optional<std::vector<std::u16string>> split_key_path(std::u16string_view path, std::string *why = nullptr);
// A key or value name the phone can keep and write to its file: no control characters
// and no unpaired surrogates.
bool valid_name(std::u16string_view name);

}  // namespace phone
