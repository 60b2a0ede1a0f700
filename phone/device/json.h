// A small JSON writer for the front end's outputs (event log, window dump) and a strict
// parser, so that tests can check those outputs are valid JSON and read them back.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace phone::json {

// Appends s as a JSON string literal: quotes, backslashes and control characters escaped,
// other text kept as UTF-8. Bytes that are not valid UTF-8 become U+FFFD, so the output is
// always valid JSON.
void append_string(std::string &out, std::string_view s);

// Builds one JSON text. Objects take key() before each value. Misuse (a value without a
// key inside an object, an unbalanced end, a second top-level value) throws
// std::logic_error: it is a fault of the caller, not of its data.
class Writer {
public:
    Writer &begin_object();
    Writer &end_object();
    Writer &begin_array();
    Writer &end_array();
    Writer &key(std::string_view name);

    Writer &value(std::string_view s);
    // Without this a string literal would pick value(bool).
    Writer &value(const char *s) { return value(std::string_view(s)); }
    Writer &value(bool b);
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Writer &value(T n) {
        if constexpr (std::is_signed_v<T>)
            return signed_value(n);
        else
            return unsigned_value(n);
    }
    Writer &null();

    // The text so far; complete once every object and array is closed.
    const std::string &str() const { return out_; }
    bool complete() const { return stack_.empty() && has_root_; }

private:
    Writer &signed_value(std::int64_t n);
    Writer &unsigned_value(std::uint64_t n);
    void before_value();

    enum class Frame { Object, Array };
    struct Level {
        Frame frame;
        bool empty = true;
        bool key_pending = false;
    };
    std::string out_;
    std::vector<Level> stack_;
    bool has_root_ = false;
};

// A parsed JSON value. Objects keep their members in text order.
class Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Object = std::vector<Member>;

// Thrown by the accessors of Value when the value is of another type or a member is missing.
struct TypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Value {
public:
    enum class Type { Null, Bool, Integer, Number, String, Array, Object };

    Value() = default;
    explicit Value(bool b) : v_(b) {}
    explicit Value(std::int64_t n) : v_(n) {}
    explicit Value(double d) : v_(d) {}
    explicit Value(std::string s) : v_(std::move(s)) {}
    explicit Value(json::Array a) : v_(std::move(a)) {}
    explicit Value(json::Object o) : v_(std::move(o)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_null() const { return type() == Type::Null; }

    bool as_bool() const;
    std::int64_t as_int() const;   // an integer without fraction or exponent
    double as_number() const;      // any number
    const std::string &as_string() const;
    const json::Array &as_array() const;
    const json::Object &as_object() const;

    // The member of an object with that name, or null when absent.
    const Value *find(std::string_view name) const;
    // The member of an object, or the element of an array; throws when absent.
    const Value &operator[](std::string_view name) const;
    const Value &operator[](std::size_t index) const;
    std::size_t size() const;  // members of an object, elements of an array

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, json::Array, json::Object> v_;
};

struct ParseResult {
    std::optional<Value> value;
    std::string error;  // "offset N: reason" when value is empty
};

// Parses exactly one JSON text (RFC 8259), surrounded by optional white space. Strict: no
// comments, trailing commas, single quotes, leading zeros, raw control characters,
// invalid UTF-8, lone surrogates or duplicate member names. Integers that do not fit in
// 64 bits are kept as numbers.
ParseResult parse(std::string_view text);

}  // namespace phone::json
