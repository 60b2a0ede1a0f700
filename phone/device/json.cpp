#include "phone/device/json.h"

#include <charconv>

#include "phone/kernel/utf.h"

namespace phone::json {

// ---------------------------------------------------------------- writing

void append_string(std::string &out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            std::size_t next = i;
            char32_t cp;
            if (utf8::decode(s, next, cp)) {
                out.append(s.substr(i, next - i));
                i = next;
            } else {
                out += "\xEF\xBF\xBD";  // U+FFFD for the offending byte
                ++i;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

void Writer::before_value() {
    if (stack_.empty()) {
        if (has_root_) throw std::logic_error("json::Writer: a second top-level value");
        has_root_ = true;
        return;
    }
    Level &top = stack_.back();
    if (top.frame == Frame::Object) {
        if (!top.key_pending) throw std::logic_error("json::Writer: a value in an object needs a key");
        top.key_pending = false;
    } else {
        if (!top.empty) out_ += ',';
        top.empty = false;
    }
}

Writer &Writer::key(std::string_view name) {
    if (stack_.empty() || stack_.back().frame != Frame::Object)
        throw std::logic_error("json::Writer: a key outside an object");
    Level &top = stack_.back();
    if (top.key_pending) throw std::logic_error("json::Writer: two keys in a row");
    if (!top.empty) out_ += ',';
    top.empty = false;
    top.key_pending = true;
    append_string(out_, name);
    out_ += ':';
    return *this;
}

Writer &Writer::begin_object() {
    before_value();
    out_ += '{';
    stack_.push_back({Frame::Object});
    return *this;
}

Writer &Writer::end_object() {
    if (stack_.empty() || stack_.back().frame != Frame::Object || stack_.back().key_pending)
        throw std::logic_error("json::Writer: end_object without an open object, or after a bare key");
    stack_.pop_back();
    out_ += '}';
    return *this;
}

Writer &Writer::begin_array() {
    before_value();
    out_ += '[';
    stack_.push_back({Frame::Array});
    return *this;
}

Writer &Writer::end_array() {
    if (stack_.empty() || stack_.back().frame != Frame::Array)
        throw std::logic_error("json::Writer: end_array without an open array");
    stack_.pop_back();
    out_ += ']';
    return *this;
}

Writer &Writer::value(std::string_view s) {
    before_value();
    append_string(out_, s);
    return *this;
}

Writer &Writer::value(bool b) {
    before_value();
    out_ += b ? "true" : "false";
    return *this;
}

Writer &Writer::signed_value(std::int64_t n) {
    before_value();
    out_ += std::to_string(n);
    return *this;
}

Writer &Writer::unsigned_value(std::uint64_t n) {
    before_value();
    out_ += std::to_string(n);
    return *this;
}

Writer &Writer::null() {
    before_value();
    out_ += "null";
    return *this;
}

// ---------------------------------------------------------------- values

namespace {

const char *type_name(Value::Type t) {
    switch (t) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "a boolean";
    case Value::Type::Integer: return "an integer";
    case Value::Type::Number: return "a number";
    case Value::Type::String: return "a string";
    case Value::Type::Array: return "an array";
    case Value::Type::Object: return "an object";
    }
    return "?";
}

[[noreturn]] void wrong_type(Value::Type have, const char *want) {
    throw TypeError(std::string("JSON value is ") + type_name(have) + ", not " + want);
}

}  // namespace

bool Value::as_bool() const {
    if (auto *b = std::get_if<bool>(&v_)) return *b;
    wrong_type(type(), "a boolean");
}

std::int64_t Value::as_int() const {
    if (auto *n = std::get_if<std::int64_t>(&v_)) return *n;
    wrong_type(type(), "an integer");
}

double Value::as_number() const {
    if (auto *n = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*n);
    if (auto *d = std::get_if<double>(&v_)) return *d;
    wrong_type(type(), "a number");
}

const std::string &Value::as_string() const {
    if (auto *s = std::get_if<std::string>(&v_)) return *s;
    wrong_type(type(), "a string");
}

const json::Array &Value::as_array() const {
    if (auto *a = std::get_if<json::Array>(&v_)) return *a;
    wrong_type(type(), "an array");
}

const json::Object &Value::as_object() const {
    if (auto *o = std::get_if<json::Object>(&v_)) return *o;
    wrong_type(type(), "an object");
}

const Value *Value::find(std::string_view name) const {
    for (const auto &[k, v] : as_object())
        if (k == name) return &v;
    return nullptr;
}

const Value &Value::operator[](std::string_view name) const {
    if (const Value *v = find(name)) return *v;
    throw TypeError("JSON object has no member \"" + std::string(name) + "\"");
}

const Value &Value::operator[](std::size_t index) const {
    const auto &a = as_array();
    if (index >= a.size())
        throw TypeError("JSON array has " + std::to_string(a.size()) + " elements, no element " +
                        std::to_string(index));
    return a[index];
}

std::size_t Value::size() const {
    if (auto *a = std::get_if<json::Array>(&v_)) return a->size();
    if (auto *o = std::get_if<json::Object>(&v_)) return o->size();
    wrong_type(type(), "an array or an object");
}

// ---------------------------------------------------------------- parsing

namespace {

// Deep enough for any dump we write; shallow enough that a hostile text cannot
// exhaust the stack.
constexpr int kMaxDepth = 256;

struct SyntaxError {
    std::size_t offset;
    std::string reason;
};

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    Value document() {
        skip_blanks();
        Value v = value(0);
        skip_blanks();
        if (i_ != s_.size()) fail("unexpected text after the value");
        return v;
    }

private:
    [[noreturn]] void fail(std::string reason) { throw SyntaxError{i_, std::move(reason)}; }
    [[noreturn]] void fail_at(std::size_t at, std::string reason) { throw SyntaxError{at, std::move(reason)}; }

    bool at_end() const { return i_ >= s_.size(); }
    char peek() const { return at_end() ? '\0' : s_[i_]; }

    void skip_blanks() {
        while (!at_end() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }

    void expect(char c, const char *what) {
        if (peek() != c) fail(std::string("expected ") + what);
        ++i_;
    }

    void literal(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) fail("unknown word (expected a value)");
        i_ += word.size();
    }

    Value value(int depth) {
        if (at_end()) fail("expected a value, found the end of the text");
        switch (s_[i_]) {
        case '{': return object(depth + 1);
        case '[': return array(depth + 1);
        case '"': return Value(string());
        case 't': literal("true"); return Value(true);
        case 'f': literal("false"); return Value(false);
        case 'n': literal("null"); return Value();
        default:
            if (s_[i_] == '-' || (s_[i_] >= '0' && s_[i_] <= '9')) return number();
            fail("expected a value");
        }
    }

    Value object(int depth) {
        if (depth > kMaxDepth) fail("nested too deeply");
        ++i_;  // '{'
        Object members;
        skip_blanks();
        if (peek() == '}') {
            ++i_;
            return Value(std::move(members));
        }
        for (;;) {
            skip_blanks();
            const std::size_t key_at = i_;
            if (peek() != '"') fail("expected a member name in double quotes");
            std::string name = string();
            for (const auto &m : members)
                if (m.first == name) fail_at(key_at, "duplicate member name \"" + name + "\"");
            skip_blanks();
            expect(':', "':' after a member name");
            skip_blanks();
            Value v = value(depth);
            members.emplace_back(std::move(name), std::move(v));
            skip_blanks();
            if (peek() == ',') {
                ++i_;
                continue;
            }
            expect('}', "',' or '}' in an object");
            return Value(std::move(members));
        }
    }

    Value array(int depth) {
        if (depth > kMaxDepth) fail("nested too deeply");
        ++i_;  // '['
        Array elements;
        skip_blanks();
        if (peek() == ']') {
            ++i_;
            return Value(std::move(elements));
        }
        for (;;) {
            skip_blanks();
            elements.push_back(value(depth));
            skip_blanks();
            if (peek() == ',') {
                ++i_;
                continue;
            }
            expect(']', "',' or ']' in an array");
            return Value(std::move(elements));
        }
    }

    unsigned hex4() {
        if (s_.size() - i_ < 4) fail("\\u needs four hex digits");
        unsigned v = 0;
        for (int k = 0; k < 4; ++k, ++i_) {
            const char c = s_[i_];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= c - '0';
            else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
            else fail("\\u needs four hex digits");
        }
        return v;
    }

    std::string string() {
        ++i_;  // '"'
        std::string out;
        for (;;) {
            if (at_end()) fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                ++i_;
                return out;
            }
            if (c < 0x20) fail("raw control character in a string");
            if (c >= 0x80) {
                std::size_t next = i_;
                char32_t cp;
                if (!utf8::decode(s_, next, cp)) fail("invalid UTF-8");
                out.append(s_.substr(i_, next - i_));
                i_ = next;
                continue;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                ++i_;
                continue;
            }
            const std::size_t escape_at = i_;
            ++i_;
            if (at_end()) fail("unterminated string");
            const char e = s_[i_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                char32_t cp = hex4();
                if (cp >= 0xDC00 && cp <= 0xDFFF) fail_at(escape_at, "lone low surrogate");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (s_.substr(i_, 2) != "\\u") fail_at(escape_at, "high surrogate without its low half");
                    i_ += 2;
                    const char32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) fail_at(escape_at, "high surrogate without its low half");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                utf8::append(out, cp);
                break;
            }
            default: fail_at(escape_at, "unknown escape");
            }
        }
    }

    Value number() {
        const std::size_t start = i_;
        bool integer = true;
        if (peek() == '-') ++i_;
        if (peek() == '0') {
            ++i_;
            if (peek() >= '0' && peek() <= '9') fail("leading zero in a number");
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9') ++i_;
        } else {
            fail("expected a digit");
        }
        if (peek() == '.') {
            integer = false;
            ++i_;
            if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit after '.'");
            while (peek() >= '0' && peek() <= '9') ++i_;
        }
        if (peek() == 'e' || peek() == 'E') {
            integer = false;
            ++i_;
            if (peek() == '+' || peek() == '-') ++i_;
            if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit in the exponent");
            while (peek() >= '0' && peek() <= '9') ++i_;
        }
        const std::string_view text = s_.substr(start, i_ - start);
        if (integer) {
            std::int64_t n;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (ec == std::errc() && end == text.data() + text.size()) return Value(n);
        }
        double d = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
        if (ec != std::errc() || end != text.data() + text.size()) fail_at(start, "number out of range");
        return Value(d);
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

ParseResult parse(std::string_view text) {
    try {
        return {Parser(text).document(), {}};
    } catch (const SyntaxError &e) {
        return {std::nullopt, "offset " + std::to_string(e.offset) + ": " + e.reason};
    }
}

}  // namespace phone::json
