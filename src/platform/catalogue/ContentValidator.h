#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/catalogue/ContentError.h"
#include "platform/core/Math.h"

// Reads fields of one content document and records every problem with its
// JSON pointer path, so a designer sees all mistakes of a file at once.
// Each reader returns false (and records why) when a required field is
// missing or a value has the wrong type or is out of range; an absent
// optional field leaves `out` untouched and returns false without an error.
class ContentValidator {
public:
    using json = nlohmann::json;
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    // Problems listed per file, and the longest reason kept.
    static constexpr std::size_t kMaxErrors = 100;
    static constexpr std::size_t kMaxReason = 600;

    explicit ContentValidator(std::string file) : m_file(std::move(file)) {}

    const std::string& file() const { return m_file; }
    void Error(const std::string& path, std::string reason);
    bool ok() const { return m_errors.empty(); }
    const std::vector<ContentError>& errors() const { return m_errors; }
    std::vector<ContentError> TakeErrors() { return std::move(m_errors); }

    // JSON pointer of a member or an element below `path`.
    static std::string Join(const std::string& path, std::string_view key);
    static std::string Join(const std::string& path, std::size_t index);

    const json* Object(const json& parent, const std::string& path, const char* key, bool required = true);
    const json* Array(const json& parent, const std::string& path, const char* key, bool required = true,
                      std::size_t minSize = 0, std::size_t maxSize = std::numeric_limits<std::size_t>::max());
    bool Number(const json& parent, const std::string& path, const char* key, float& out, bool required = true,
                double min = -kInf, double max = kInf);
    bool Integer(const json& parent, const std::string& path, const char* key, int& out, bool required = true,
                 long long min = std::numeric_limits<int>::min(), long long max = std::numeric_limits<int>::max());
    bool Bool(const json& parent, const std::string& path, const char* key, bool& out, bool required = true);
    bool String(const json& parent, const std::string& path, const char* key, std::string& out, bool required = true,
                bool allowEmpty = false);
    // A string that must be one of `allowed`; `what` names the kind of value in the message.
    bool Enum(const json& parent, const std::string& path, const char* key, const std::vector<std::string>& allowed,
              std::string& out, const char* what, bool required = true);
    // [x, y, z]; each component within [min, max].
    bool Vec3(const json& parent, const std::string& path, const char* key, Vector3& out, bool required = true,
              double min = -kInf, double max = kInf);
    // "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1.
    bool Colour(const json& parent, const std::string& path, const char* key, Color& out, bool required = true);
    // Every member of `obj` must be one of `known` (catches misspelt field names).
    void KnownKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> known);

    // Value checks on an element itself (array entries).
    bool Vec3Value(const json& v, const std::string& path, Vector3& out, double min = -kInf, double max = kInf);
    bool ColourValue(const json& v, const std::string& path, Color& out);

private:
    const json* Member(const json& parent, const std::string& path, const char* key, bool required);
    std::string m_file;
    std::vector<ContentError> m_errors;
};

// The JSON type of a value, as a designer would name it.
std::string JsonTypeName(const nlohmann::json& v);
