/*
 * Reads typed fields out of a parsed JSON document and records problems with the JSON pointer of
 * the offending value. The typed readers look a key up through Member, test type and range, and
 * write to out only on success, so a caller's default survives a missing or bad field. They return
 * false or null both for an absent optional field and for an error, so the recorded errors, not
 * the return value, tell the two apart. A failed check does not stop validation: the caller can go
 * on and collect further errors.
 */
#include "platform/catalogue/ContentValidator.h"

#include <fmt/format.h>

#include <cmath>

namespace {
// An infinite bound means no limit on that side and is left out of the text.
std::string Range(double min, double max) {
    if (std::isinf(min)) return fmt::format("at most {}", max);
    if (std::isinf(max)) return fmt::format("at least {}", min);
    return fmt::format("between {} and {}", min, max);
}
// -1 marks a character that is not a hex digit; ColourValue rejects the string on it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string JsonTypeName(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        default: return "an unsupported value";
    }
}

void ContentValidator::Error(const std::string& path, std::string reason) {
    // A file of a million mistakes still gives a readable list.
    if (m_errors.size() > kMaxErrors) return;
    // The list holds kMaxErrors problems and then one closing note. That note takes the size past
    // the limit, so the test above drops everything later.
    if (m_errors.size() == kMaxErrors) {
        m_errors.push_back({m_file, "/", fmt::format("more than {} problems; the rest are not listed", kMaxErrors)});
        return;
    }
    if (reason.size() > kMaxReason) reason = CutText(reason, kMaxReason);
    m_errors.push_back({m_file, path.empty() ? "/" : path, std::move(reason)});
}

// Both "" and "/" stand for the root, so Join("/", "a/b") gives "/a~1b" without a doubled slash.
// The key is cut before escaping, so an escape pair is not split.
std::string ContentValidator::Join(const std::string& path, std::string_view key) {
    std::string out = path == "/" ? "" : path;
    out += '/';
    for (char c : CutText(key)) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string ContentValidator::Join(const std::string& path, std::size_t index) {
    return (path == "/" ? "" : path) + "/" + std::to_string(index);
}

// Returns a pointer into the document, valid only while that document is unchanged. A key whose
// value is null counts as present and fails later in the reader's type check. A parent that is not
// an object yields null with no error, even when required is set, so the parent's own type has to
// be checked where it is obtained.
const nlohmann::json* ContentValidator::Member(const json& parent, const std::string& path, const char* key,
                                               bool required) {
    if (!parent.is_object()) return nullptr;
    auto it = parent.find(key);
    if (it == parent.end()) {
        if (required) Error(Join(path, key), "missing required field");
        return nullptr;
    }
    return &*it;
}

const nlohmann::json* ContentValidator::Object(const json& parent, const std::string& path, const char* key,
                                               bool required) {
    const json* v = Member(parent, path, key, required);
    if (!v) return nullptr;
    if (!v->is_object()) {
        Error(Join(path, key), "expected an object, found " + JsonTypeName(*v));
        return nullptr;
    }
    return v;
}

// Both size limits are inclusive. An array of the wrong size gives null, so a caller that gets a
// pointer can index the first minSize entries without another check.
const nlohmann::json* ContentValidator::Array(const json& parent, const std::string& path, const char* key,
                                              bool required, std::size_t minSize, std::size_t maxSize) {
    const json* v = Member(parent, path, key, required);
    if (!v) return nullptr;
    if (!v->is_array()) {
        Error(Join(path, key), "expected an array, found " + JsonTypeName(*v));
        return nullptr;
    }
    if (v->size() < minSize || v->size() > maxSize) {
        if (minSize == maxSize)
            Error(Join(path, key), fmt::format("expected {} entries, found {}", minSize, v->size()));
        else if (v->size() < minSize)
            Error(Join(path, key), fmt::format("expected at least {} entries, found {}", minSize, v->size()));
        else
            Error(Join(path, key), fmt::format("expected at most {} entries, found {}", maxSize, v->size()));
        return nullptr;
    }
    return v;
}

bool ContentValidator::Number(const json& parent, const std::string& path, const char* key, float& out,
                              bool required, double min, double max) {
    const json* v = Member(parent, path, key, required);
    if (!v) return false;
    if (!v->is_number()) {
        Error(Join(path, key), "expected a number, found " + JsonTypeName(*v));
        return false;
    }
    double d = v->get<double>();
    // The range is tested on the double, before narrowing to float. A NaN compares false with both
    // limits, so isfinite has to catch it.
    if (!std::isfinite(d) || d < min || d > max) {
        Error(Join(path, key), fmt::format("value {} out of range (must be {})", d, Range(min, max)));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ContentValidator::Integer(const json& parent, const std::string& path, const char* key, int& out,
                               bool required, long long min, long long max) {
    const json* v = Member(parent, path, key, required);
    if (!v) return false;
    bool integral = v->is_number_integer();
    if (v->is_number_float()) {
        double d = v->get<double>();
        // A float with a whole value is accepted: 3.0 reads as 3, while 3.5 is refused. Below 9e15
        // a double still holds every whole number exactly, and the cast to long long cannot
        // overflow.
        integral = std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15;
    }
    if (!integral) {
        Error(Join(path, key), "expected an integer, found " + JsonTypeName(*v));
        return false;
    }
    long long n = v->is_number_float() ? static_cast<long long>(v->get<double>()) : v->get<long long>();
    // An unsigned value too big for long long would turn negative when converted. Replacing it
    // with max + 1 makes it fail the range test: with max 100, n becomes 101.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(max)) n = max + 1;
    if (n < min || n > max) {
        Error(Join(path, key), fmt::format("value {} out of range (must be {})", n,
                                           Range(static_cast<double>(min), static_cast<double>(max))));
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

bool ContentValidator::Bool(const json& parent, const std::string& path, const char* key, bool& out, bool required) {
    const json* v = Member(parent, path, key, required);
    if (!v) return false;
    if (!v->is_boolean()) {
        Error(Join(path, key), "expected true or false, found " + JsonTypeName(*v));
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool ContentValidator::String(const json& parent, const std::string& path, const char* key, std::string& out,
                              bool required, bool allowEmpty) {
    const json* v = Member(parent, path, key, required);
    if (!v) return false;
    if (!v->is_string()) {
        Error(Join(path, key), "expected a string, found " + JsonTypeName(*v));
        return false;
    }
    if (!allowEmpty && v->get_ref<const std::string&>().empty()) {
        Error(Join(path, key), "must not be empty");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool ContentValidator::Enum(const json& parent, const std::string& path, const char* key,
                            const std::vector<std::string>& allowed, std::string& out, const char* what,
                            bool required) {
    // Read into a local first, so an unknown word leaves out untouched. The comparison is exact:
    // with "unit" allowed, "Unit" is refused and the error lists the allowed words.
    std::string s;
    if (!String(parent, path, key, s, required)) return false;
    for (const std::string& a : allowed)
        if (a == s) {
            out = s;
            return true;
        }
    std::string list;
    for (const std::string& a : allowed) list += (list.empty() ? "" : ", ") + a;
    Error(Join(path, key), fmt::format("unknown {} {} (expected one of: {})", what, Quoted(s), list));
    return false;
}

bool ContentValidator::Vec3Value(const json& v, const std::string& path, Vector3& out, double min, double max) {
    if (!v.is_array() || v.size() != 3) {
        Error(path, "expected [x, y, z], found " + (v.is_array() ? fmt::format("{} entries", v.size()) : JsonTypeName(v)));
        return false;
    }
    // Components gather in r so that a bad z does not leave x and y of out changed. The first bad
    // component ends the read, with its index in the error path.
    Vector3 r;
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) {
            Error(Join(path, static_cast<std::size_t>(i)), "expected a number, found " + JsonTypeName(v[i]));
            return false;
        }
        double d = v[i].get<double>();
        if (!std::isfinite(d) || d < min || d > max) {
            Error(Join(path, static_cast<std::size_t>(i)),
                  fmt::format("value {} out of range (must be {})", d, Range(min, max)));
            return false;
        }
        r[i] = static_cast<float>(d);
    }
    out = r;
    return true;
}

bool ContentValidator::Vec3(const json& parent, const std::string& path, const char* key, Vector3& out,
                            bool required, double min, double max) {
    const json* v = Member(parent, path, key, required);
    if (!v) return false;
    return Vec3Value(*v, Join(path, key), out, min, max);
}

bool ContentValidator::ColourValue(const json& v, const std::string& path, Color& out) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // These two lengths give three or four digit pairs, which keeps k within c and i + 1
        // within s.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool good = true;
            for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) good = false;
                // Each pair becomes a fraction of 255: "#ff8000" gives 1, about 0.502 and 0, with
                // alpha left at 1. A value computed from a bad digit is discarded through good.
                c[k] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (good) {
                out = Color(c[0], c[1], c[2], c[3]);
                return true;
            }
        }
        Error(path, fmt::format("bad colour {} (expected \"#rrggbb\" or \"#rrggbbaa\")", Quoted(s)));
        return false;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            // is_number comes first because get throws on a string. Components are fractions, so
            // [255, 0, 0] is refused at index 0.
            if (!v[i].is_number() || v[i].get<double>() < 0.0 || v[i].get<double>() > 1.0) {
                Error(Join(path, i), "colour components must be numbers between 0 and 1");
                return false;
            }
            c[i] = v[i].get<float>();
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    // Arrays with fewer than 3 or more than 4 entries end here too.
    Error(path, "expected a colour (\"#rrggbb\" or [r, g, b]), found " + JsonTypeName(v));
    return false;
}

bool ContentValidator::Colour(const json& parent, const std::string& path, const char* key, Color& out,
                              bool required) {
    const json* v = Member(parent, path, key, required);
    if (!v) return false;
    return ColourValue(*v, Join(path, key), out);
}

// Looks at this level only; nested objects need their own call. It catches a misspelt optional
// field, which the readers would treat as absent without an error.
void ContentValidator::KnownKeys(const json& obj, const std::string& path,
                                 std::initializer_list<std::string_view> known) {
    if (!obj.is_object()) return;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (std::string_view k : known)
            if (k == it.key()) found = true;
        if (!found) Error(Join(path, it.key()), "unknown field");
    }
}
