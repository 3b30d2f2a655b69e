#include "platform/services/ServicesConfig.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;

namespace {
std::string PointerKey(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Reads known keys of nested objects, naming every problem by file and pointer.
class Reader {
public:
    using Read = std::function<void(const json&, const std::string&)>;
    struct Field {
        const char* key;
        Read read;
    };

    Reader(std::string file, std::vector<std::string>& errors) : m_file(std::move(file)), m_errors(errors) {}

    void Fail(const std::string& pointer, const std::string& why) {
        m_errors.push_back(m_file + ": " + (pointer.empty() ? "/" : pointer) + ": " + why);
    }

    void Object(const json& j, const std::string& pointer, const std::vector<Field>& fields, const char* what = "key") {
        if (!j.is_object()) return Fail(pointer, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = pointer + "/" + PointerKey(it.key());
            const Field* f = nullptr;
            for (const Field& c : fields)
                if (it.key() == c.key) f = &c;
            if (f) {
                f->read(it.value(), at);
                continue;
            }
            std::string known;
            for (const Field& c : fields) known += (known.empty() ? "" : ", ") + std::string(c.key);
            Fail(at, std::string("unknown ") + what + " (known: " + known + ")");
        }
    }

    Read Str(std::string& out) {
        return [this, &out](const json& v, const std::string& at) {
            if (v.is_string())
                out = v.get<std::string>();
            else
                Fail(at, "expected a string");
        };
    }
    Read Bool(bool& out) {
        return [this, &out](const json& v, const std::string& at) {
            if (v.is_boolean())
                out = v.get<bool>();
            else
                Fail(at, "expected true or false");
        };
    }
    Read Num(double& out, double lo, double hi = std::numeric_limits<double>::max()) {
        return [this, &out, lo, hi](const json& v, const std::string& at) {
            if (v.is_number() && v.get<double>() >= lo && v.get<double>() <= hi)
                out = v.get<double>();
            else
                Fail(at, Range("a number", lo, hi));
        };
    }
    template <class I>
    Read Int(I& out, long long lo, long long hi) {
        return [this, &out, lo, hi](const json& v, const std::string& at) {
            if (v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi)
                out = static_cast<I>(v.get<long long>());
            else
                Fail(at, Range("a whole number", static_cast<double>(lo), static_cast<double>(hi)));
        };
    }

private:
    static std::string Range(const char* what, double lo, double hi) {
        std::ostringstream s;
        s << "expected " << what << " from " << lo;
        if (hi < 1e15) s << " to " << hi;
        else s << " up";
        return s.str();
    }
    std::string m_file;
    std::vector<std::string>& m_errors;
};

std::vector<Reader::Field> FormatFields(Reader& r, AdFormatConfig& f) {
    return {{"fillRate", r.Num(f.fillRate, 0, 1)},
            {"loadFailures", r.Int(f.loadFailures, 0, 1000000)},
            {"displayFailures", r.Int(f.displayFailures, 0, 1000000)},
            {"loadSeconds", r.Num(f.loadSeconds, 0, 3600)},
            {"showSeconds", r.Num(f.showSeconds, 0, 3600)},
            {"earlyClose", r.Bool(f.earlyClose)},
            {"click", r.Bool(f.click)}};
}

void ReadAds(Reader& r, const json& j, const std::string& at, AdsConfig& ads) {
    // Format keys at this level apply to every format; a format's own object overrides them.
    AdFormatConfig all;
    json perFormat[3];
    std::vector<Reader::Field> fields = {
        {"sdkKey", r.Str(ads.sdkKey)},
        {"interstitialAdUnitId", r.Str(ads.interstitialAdUnitId)},
        {"rewardedAdUnitId", r.Str(ads.rewardedAdUnitId)},
        {"bannerAdUnitId", r.Str(ads.bannerAdUnitId)},
        {"initSeconds", r.Num(ads.initSeconds, 0, 3600)},
        {"lateCallbackSeconds", r.Num(ads.lateCallbackSeconds, 0, 3600)},
        {"duplicateCallbacks", r.Bool(ads.duplicateCallbacks)},
        {"rewardAfterHidden", r.Bool(ads.rewardAfterHidden)},
        {"seed", r.Int(ads.seed, 0, 0xffffffffLL)},
        {"interstitial", [&](const json& v, const std::string&) { perFormat[0] = v; }},
        {"rewarded", [&](const json& v, const std::string&) { perFormat[1] = v; }},
        {"banner", [&](const json& v, const std::string&) { perFormat[2] = v; }},
    };
    for (auto& f : FormatFields(r, all)) fields.push_back(std::move(f));
    r.Object(j, at, fields);
    AdFormatConfig* formats[3] = {&ads.interstitial, &ads.rewarded, &ads.banner};
    const char* names[3] = {"interstitial", "rewarded", "banner"};
    for (int i = 0; i < 3; ++i) {
        *formats[i] = all;
        if (!perFormat[i].is_null()) r.Object(perFormat[i], at + "/" + names[i], FormatFields(r, *formats[i]));
    }
}
}  // namespace

bool ParseServicesConfig(const std::string& text, const std::string& fileName, ServicesConfig& out,
                         std::vector<std::string>& errors) {
    const size_t before = errors.size();
    Reader r(fileName, errors);
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        r.Fail("", std::string("not valid JSON: ") + e.what());
        out = ServicesConfig{};
        return false;
    }
    ServicesConfig cfg;
    r.Object(doc, "",
             {{"app",
               [&](const json& v, const std::string& at) {
                   r.Object(v, at,
                            {{"identifier", r.Str(cfg.app.identifier)},
                             {"version", r.Str(cfg.app.version)},
                             {"platform", r.Str(cfg.app.platform)}});
               }},
              {"ads", [&](const json& v, const std::string& at) { ReadAds(r, v, at, cfg.ads); }}},
             "service");
    if (cfg.app.identifier.empty()) r.Fail("/app/identifier", "must not be empty");
    const bool ok = errors.size() == before;
    out = ok ? cfg : ServicesConfig{};
    return ok;
}

bool LoadServicesConfig(const std::string& path, bool required, ServicesConfig& out, std::vector<std::string>& errors) {
    out = ServicesConfig{};
    std::error_code ec;
    if (!required && !std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": /: cannot open the file");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseServicesConfig(text.str(), path, out, errors);
}
