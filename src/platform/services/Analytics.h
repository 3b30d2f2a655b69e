#pragma once
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using AnalyticsValue = std::variant<long long, double, bool, std::string>;

// An event's parameters in the order they were added (the order the game's
// event catalogue lists them in). Adding a key again replaces its value in place.
class AnalyticsParams {
public:
    AnalyticsParams() = default;
    AnalyticsParams(std::initializer_list<std::pair<std::string, AnalyticsValue>> items) {
        for (auto& [k, v] : items) Add(k, v);
    }
    AnalyticsParams& Add(const std::string& key, AnalyticsValue value) {
        for (auto& [k, v] : m_items)
            if (k == key) {
                v = std::move(value);
                return *this;
            }
        m_items.emplace_back(key, std::move(value));
        return *this;
    }
    AnalyticsParams& Add(const std::string& key, int value) { return Add(key, AnalyticsValue(static_cast<long long>(value))); }
    AnalyticsParams& Add(const std::string& key, long long value) { return Add(key, AnalyticsValue(value)); }
    AnalyticsParams& Add(const std::string& key, double value) { return Add(key, AnalyticsValue(value)); }
    AnalyticsParams& Add(const std::string& key, bool value) { return Add(key, AnalyticsValue(value)); }
    AnalyticsParams& Add(const std::string& key, const char* value) { return Add(key, AnalyticsValue(std::string(value))); }
    AnalyticsParams& Add(const std::string& key, std::string value) { return Add(key, AnalyticsValue(std::move(value))); }
    const std::vector<std::pair<std::string, AnalyticsValue>>& items() const { return m_items; }

private:
    std::vector<std::pair<std::string, AnalyticsValue>> m_items;
};

// The product-analytics SDK: named events with parameter maps, sent in batches
// unless the buffer is flushed.
class ProductAnalytics {
public:
    virtual ~ProductAnalytics() = default;
    virtual void ReportEvent(const std::string& name, const AnalyticsParams& params) = 0;
    void ReportEvent(const std::string& name) { ReportEvent(name, {}); }
    // Sends what is buffered now.
    virtual void SendEventsBuffer() = 0;
};

// The social network's SDK: initialise once, activate the app, log named app events.
class SocialAnalytics {
public:
    virtual ~SocialAnalytics() = default;
    virtual bool IsInitialized() const = 0;
    // onInitComplete runs when initialisation ended, whether it succeeded or not
    // (ask IsInitialized); onHideUnity when the SDK covers the game with its own view.
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideUnity) = 0;
    virtual void ActivateApp() = 0;
    // Dropped while the SDK is not initialised.
    virtual void LogAppEvent(const std::string& name) = 0;
};
