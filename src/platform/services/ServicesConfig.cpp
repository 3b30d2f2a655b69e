/*
 * Turns JSON text into a ServicesConfig and gathers the problems it finds as lines of text.
 * LoadServicesConfig fetches the file's text and hands it to ParseServicesConfig, which walks the
 * tree with a Reader. Tables of Field pair a key with a closure that checks one value and writes
 * it into a local config. Problems go into one shared error list, and reading continues after a
 * bad value. The caller receives the filled config if that list did not grow, otherwise the
 * defaults. The closures hold references to the reader and the config, so they must run before the
 * function that builds them returns.
 */
#include "platform/services/ServicesConfig.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/MessageText.h"
#include "platform/services/DataFile.h"
#include "platform/services/WallClock.h"

using nlohmann::json;

namespace {
// Escapes a key for use as one step of a JSON Pointer, so "a/b" becomes "a~1b" and cannot be read
// as two levels. Working character by character keeps the "~" of a fresh "~1" from being escaped
// again.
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
    // The key is a bare pointer, so it must outlive the table; the tables below use string
    // literals. The second argument of read is the value's own pointer, for messages.
    struct Field {
        const char* key;
        Read read;
    };

    // Only a reference to the error list is kept, so the list must outlive the reader.
    Reader(std::string file, std::vector<std::string>& errors) : m_file(std::move(file)), m_errors(errors) {}

    // Records the problem and returns, so one run can report several. An empty pointer means the
    // whole document and is printed as "/". A bad seed gives "services.json: /ads/seed: expected
    // ..." when the file is named services.json.
    void Fail(const std::string& pointer, const std::string& why) {
        m_errors.push_back(m_file + ": " + (pointer.empty() ? "/" : pointer) + ": " + why);
    }

    // Walks the members present in the document rather than the table. A key that is absent
    // therefore leaves its default untouched, and a key missing from the table is noticed and
    // reported.
    void Object(const json& j, const std::string& pointer, const std::vector<Field>& fields, const char* what = "key") {
        if (!j.is_object()) return Fail(pointer, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The parent "/ads" and the key "seed" give "/ads/seed".
            const std::string at = pointer + "/" + PointerKey(it.key());
            const Field* f = nullptr;
            for (const Field& c : fields)
                if (it.key() == c.key) f = &c;
            if (f) {
                f->read(it.value(), at);
                continue;
            }
            // Listing the accepted keys lets a misspelt one be corrected from the message alone.
            // The word in what names the level: at the top it reads "unknown service".
            std::string known;
            for (const Field& c : fields) known += (known.empty() ? "" : ", ") + std::string(c.key);
            Fail(at, std::string("unknown ") + what + " (known: " + known + ")");
        }
    }

    // Returns a closure bound to out; nothing is read until Object or another reader runs it. As
    // in the readers for Bool, Num and Int, a value of the wrong type leaves out as it was.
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
    // Both bounds are inclusive. A whole number is accepted too, so 3 reads as 3.0.
    Read Num(double& out, double lo, double hi = std::numeric_limits<double>::max()) {
        return [this, &out, lo, hi](const json& v, const std::string& at) {
            if (v.is_number() && v.get<double>() >= lo && v.get<double>() <= hi)
                out = v.get<double>();
            else
                Fail(at, Range("a number", lo, hi));
        };
    }
    // Takes JSON integers only, so 3.0 is refused although its value is whole. The bounds are
    // tested before the narrowing cast, so they must fit I: the seed's upper bound 0xffffffff just
    // fits its 32 unsigned bits.
    template <class I>
    Read Int(I& out, long long lo, long long hi) {
        return [this, &out, lo, hi](const json& v, const std::string& at) {
            if (v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi)
                out = static_cast<I>(v.get<long long>());
            else
                Fail(at, Range("a whole number", static_cast<double>(lo), static_cast<double>(hi)));
        };
    }

    // One of names (a table of name, value); other text is an error listing them.
    template <class E>
    Read Choice(E& out, std::vector<std::pair<const char*, E>> names) {
        // The table is captured by value because some callers pass a temporary. Matching is exact,
        // including case: "Wifi" does not match "wifi".
        return [this, &out, names](const json& v, const std::string& at) {
            if (v.is_string())
                for (auto& [n, e] : names)
                    if (v.get<std::string>() == n) {
                        out = e;
                        // Leaving here is what keeps a match from reaching the failure below,
                        // which serves both unknown names and values that are not strings.
                        return;
                    }
            std::string known;
            for (auto& [n, e] : names) known += (known.empty() ? "" : ", ") + std::string(n);
            Fail(at, "expected one of " + known);
        };
    }
    // Reads an optional setting through the reader that inner builds for a plain T. The optional
    // stays unset only when its key is absent: with Choice as the inner reader, a JSON null is an
    // error, not a way to clear it.
    template <class T>
    Read Optional(std::optional<T>& out, std::function<Read(T&)> inner) {
        return [&out, inner](const json& v, const std::string& at) {
            // The inner reader is bound to this local and run at once, so its reference does not
            // outlive the value.
            T value{};
            inner(value)(v, at);
            out = value;
        };
    }
    Read Strings(std::vector<std::string>& out) {
        return [this, &out](const json& v, const std::string& at) {
            if (!v.is_array()) return Fail(at, "expected a list of strings");
            // The list replaces the earlier contents instead of adding to them.
            out.clear();
            for (size_t i = 0; i < v.size(); ++i) {
                // A bad element is skipped and named by its index, such as
                // "/purchases/unavailable/1" for the second one, and the rest are still read.
                if (v[i].is_string())
                    out.push_back(v[i].get<std::string>());
                else
                    Fail(at + "/" + std::to_string(i), "expected a string");
            }
        };
    }
    // An object of name -> value, each value read by inner.
    template <class T>
    Read Map(std::map<std::string, T>& out, std::function<Read(T&)> inner) {
        // Keys are free here, so none is reported as unknown. Indexing out creates the entry
        // first, then inner binds a reader to that entry and runs it at once. Entries already in
        // the map under other keys stay.
        return [this, &out, inner](const json& v, const std::string& at) {
            if (!v.is_object()) return Fail(at, "expected an object");
            for (auto it = v.begin(); it != v.end(); ++it) inner(out[it.key()])(it.value(), at + "/" + PointerKey(it.key()));
        };
    }

private:
    static std::string Range(const char* what, double lo, double hi) {
        std::ostringstream s;
        s << "expected " << what << " from " << lo;
        // An upper bound of 1e15 or more stands for no limit, as Num's default does, and the text
        // then says "up". The stream prints six significant digits, so 1000000 appears as 1e+06.
        if (hi < 1e15) s << " to " << hi;
        else s << " up";
        return s.str();
    }
    std::string m_file;
    std::vector<std::string>& m_errors;
};

// Builds the table for one format, bound to f, which must stay alive until the table has been
// used. ReadAds uses it for the shared values and again for each format.
std::vector<Reader::Field> FormatFields(Reader& r, AdFormatConfig& f) {
    return {{"fillRate", r.Num(f.fillRate, 0, 1)},
            {"loadFailures", r.Int(f.loadFailures, 0, 1000000)},
            {"displayFailures", r.Int(f.displayFailures, 0, 1000000)},
            {"loadSeconds", r.Num(f.loadSeconds, 0, 3600)},
            {"showSeconds", r.Num(f.showSeconds, 0, 3600)},
            {"earlyClose", r.Bool(f.earlyClose)},
            {"click", r.Bool(f.click)}};
}

// Works in two passes, because a format's object may be visited before the shared keys. The first
// pass fills all and sets the format objects aside; the second copies all into each format and
// lays its own object on top. With fillRate 0.5 at this level and 1 inside "banner", the
// interstitial and rewarded formats get 0.5 and the banner gets 1.
void ReadAds(Reader& r, const json& j, const std::string& at, AdsConfig& ads) {
    // Format keys at this level apply to every format; a format's own object overrides them.
    AdFormatConfig all;
    // Each starts as JSON null, which marks a format without an object of its own.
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
        // Keys the format's object leaves out keep the shared value just copied. The pointer is
        // rebuilt here so messages still name the nested place, such as "/ads/banner/fillRate".
        if (!perFormat[i].is_null()) r.Object(perFormat[i], at + "/" + names[i], FormatFields(r, *formats[i]));
    }
}
// The spelling on the left is what the file must contain, and an error message lists the names in
// this order.
const std::vector<std::pair<const char*, PurchaseFailureReason>> kPurchaseFailures = {
    {"PurchasingUnavailable", PurchaseFailureReason::PurchasingUnavailable},
    {"ExistingPurchasePending", PurchaseFailureReason::ExistingPurchasePending},
    {"ProductUnavailable", PurchaseFailureReason::ProductUnavailable},
    {"SignatureInvalid", PurchaseFailureReason::SignatureInvalid},
    {"UserCancelled", PurchaseFailureReason::UserCancelled},
    {"PaymentDeclined", PurchaseFailureReason::PaymentDeclined},
    {"DuplicateTransaction", PurchaseFailureReason::DuplicateTransaction},
    {"Unknown", PurchaseFailureReason::Unknown}};
const std::vector<std::pair<const char*, PermissionAnswer>> kPermissionAnswers = {
    {"granted", PermissionAnswer::Granted},
    {"deniedOnce", PermissionAnswer::DeniedOnce},
    {"deniedForever", PermissionAnswer::DeniedForever},
    {"later", PermissionAnswer::Later}};

void ReadPurchases(Reader& r, const json& j, const std::string& at, PurchasesConfig& c) {
    // One factory serves both the single "failure" and each entry of the "failures" map, so the
    // two accept the same names.
    const std::function<Reader::Read(PurchaseFailureReason&)> failure = [&r](PurchaseFailureReason& f) {
        return r.Choice(f, kPurchaseFailures);
    };
    r.Object(j, at,
             {{"file", r.Str(c.file)},
              {"initSeconds", r.Num(c.initSeconds, 0, 3600)},
              {"initFailure",
               r.Optional<InitializationFailureReason>(c.initFailure,
                                                       [&r](InitializationFailureReason& f) {
                                                           // Optional's type is given explicitly at the call
                                                           // because it cannot be deduced from a lambda.
                                                           return r.Choice(
                                                               f, std::vector<std::pair<const char*, InitializationFailureReason>>{
                                                                      {"PurchasingUnavailable",
                                                                       InitializationFailureReason::PurchasingUnavailable},
                                                                      {"NoProductsAvailable",
                                                                       InitializationFailureReason::NoProductsAvailable},
                                                                      {"AppNotKnown", InitializationFailureReason::AppNotKnown}});
                                                       })},
              {"purchaseSeconds", r.Num(c.purchaseSeconds, 0, 3600)},
              {"failure", r.Optional<PurchaseFailureReason>(c.failure, failure)},
              {"failures", r.Map<PurchaseFailureReason>(c.failures, failure)},
              {"unavailable", r.Strings(c.unavailable)},
              {"removeAds", r.Bool(c.removeAds)}});
}

void ReadOs(Reader& r, const json& j, const std::string& at, OsConfig& c) {
    // Called directly for the one default answer and passed to Map as the factory for the answers
    // per permission.
    const std::function<Reader::Read(PermissionAnswer&)> answer = [&r](PermissionAnswer& a) {
        return r.Choice(a, kPermissionAnswers);
    };
    r.Object(j, at,
             {{"reachability", r.Choice(c.reachability, std::vector<std::pair<const char*, NetworkReachability>>{
                                                            {"none", NetworkReachability::NotReachable},
                                                            {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
                                                            {"wifi", NetworkReachability::ReachableViaLocalAreaNetwork}})},
              {"defaultPermission", answer(c.defaultPermission)},
              {"permissions", r.Map<PermissionAnswer>(c.permissions, answer)},
              {"dialogSeconds", r.Num(c.dialogSeconds, 0, 3600)},
              {"laterSeconds", r.Num(c.laterSeconds, 0, 86400)},
              {"shareFails", r.Bool(c.shareFails)}});
}
}  // namespace

bool ParseServicesConfig(const std::string& text, const std::string& fileName, ServicesConfig& out,
                         std::vector<std::string>& errors) {
    // The list may already hold lines from earlier work, so success is judged by whether it grew,
    // not by whether it is empty.
    const size_t before = errors.size();
    Reader r(fileName, errors);
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {  // a syntax error, or a number too large (1e400)
        // Without a tree there is nothing to walk, so a syntax error is the single problem
        // reported.
        r.Fail("", "not valid JSON: " + CutText(e.what(), 200));
        out = ServicesConfig{};
        return false;
    }
    // Filled locally, so a half-read config never reaches out.
    ServicesConfig cfg;
    // The top level gets no special test: a document that is valid JSON but not an object, such as
    // a list, fails in Object with the pointer "/".
    r.Object(doc, "",
             {{"app",
               [&](const json& v, const std::string& at) {
                   r.Object(v, at,
                            {{"identifier", r.Str(cfg.app.identifier)},
                             {"version", r.Str(cfg.app.version)},
                             {"platform", r.Str(cfg.app.platform)},
                             {"likeUrl", r.Str(cfg.app.likeUrl)}});
               }},
              {"ads", [&](const json& v, const std::string& at) { ReadAds(r, v, at, cfg.ads); }},
              {"analytics",
               [&](const json& v, const std::string& at) {
                   r.Object(v, at,
                            {{"file", r.Str(cfg.analytics.file)},
                             {"socialInitialises", r.Bool(cfg.analytics.socialInitialises)},
                             {"socialInitSeconds", r.Num(cfg.analytics.socialInitSeconds, 0, 3600)}});
               }},
              {"purchases", [&](const json& v, const std::string& at) { ReadPurchases(r, v, at, cfg.purchases); }},
              {"gameServices",
               [&](const json& v, const std::string& at) {
                   GameServicesConfig& g = cfg.gameServices;
                   r.Object(v, at,
                            {{"signIn", r.Bool(g.signIn)},
                             {"signInSeconds", r.Num(g.signInSeconds, 0, 3600)},
                             {"file", r.Str(g.file)},
                             {"leaderboardId", r.Str(g.leaderboardId)},
                             {"achievementIds",
                              r.Map<std::string>(g.achievementIds, [&r](std::string& s) { return r.Str(s); })}});
               }},
              {"os", [&](const json& v, const std::string& at) { ReadOs(r, v, at, cfg.os); }},
              {"clock",
               [&](const json& v, const std::string& at) {
                   r.Object(v, at, {{"start", [&](const json& s, const std::string& sat) {
                                         // The parsed time is used just to check the text; the
                                         // config keeps the string itself.
                                         LocalDateTime d;
                                         if (s.is_string() && WallClock::ParseLocal(s.get<std::string>(), d))
                                             cfg.clock.start = s.get<std::string>();
                                         else
                                             r.Fail(sat, "expected a local time like \"2024-03-07T09:05:30\"");
                                     }}});
               }}},
             "service");
    // Tested after the walk because Str accepts an empty string. Leaving the key out passes, since
    // the default is not empty.
    if (cfg.app.identifier.empty()) r.Fail("/app/identifier", "must not be empty");
    const bool ok = errors.size() == before;
    // One problem anywhere discards the whole file's settings, including the values that were read
    // correctly.
    out = ok ? cfg : ServicesConfig{};
    return ok;
}

bool LoadServicesConfig(const std::string& path, bool required, ServicesConfig& out, std::vector<std::string>& errors) {
    // Set first, so each early return below leaves the defaults in out.
    out = ServicesConfig{};
    std::error_code ec;
    // The overload with an error code does not throw and gives false when the path cannot be
    // examined, so an optional file in that state counts as missing.
    if (!required && !std::filesystem::exists(path, ec)) return true;
    std::string text;
    bool exists = false;
    std::string reason;
    if (!DataFile::Read(path, text, exists, &reason)) {
        // A required file that is missing arrives here. The reason from the read is used when the
        // file exists but could not be read.
        errors.push_back(path + ": /: " + (exists ? reason : std::string("cannot open the file")));
        return false;
    }
    return ParseServicesConfig(text, path, out, errors);
}
