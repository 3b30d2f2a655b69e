#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The runtime-permission plug-in as the game sees it. The plug-in answers a
// request later on the scene object named "NativeActivity"; those answers
// are raised on the three events with the permission string.
class NativeActivity : public Component {
public:
    enum class AndroidPermission {
        ACCESS_COARSE_LOCATION, ACCESS_FINE_LOCATION, ADD_VOICEMAIL, BODY_SENSORS, CALL_PHONE, CAMERA, GET_ACCOUNTS,
        PROCESS_OUTGOING_CALLS, READ_CALENDAR, READ_CALL_LOG, READ_CONTACTS, READ_EXTERNAL_STORAGE, READ_PHONE_STATE,
        READ_SMS, RECEIVE_MMS, RECEIVE_SMS, RECEIVE_WAP_PUSH, RECORD_AUDIO, SEND_SMS, USE_SIP, WRITE_CALENDAR,
        WRITE_CALL_LOG, WRITE_CONTACTS, WRITE_EXTERNAL_STORAGE
    };
    static constexpr const char* kObjectName = "NativeActivity";

    static NativeActivity* Instance() { return s_instance.get(); }
    static inline Event<const std::string&> OnPermissionGranted;
    static inline Event<const std::string&> OnPermissionDeniedOnce;
    static inline Event<const std::string&> OnPermissionDeniedForever;

    // Names its object for the plug-in's answers; a later copy removes its object.
    void Awake() override;

    // "android.permission." and the member's name.
    static std::string PermissionString(AndroidPermission p);
    static bool IsPermitted(const std::string& permission);
    static bool IsPermissionDeniedForever(const std::string& permission);
    static void RequestPremission(const std::string& permission);

    // The plug-in's answers.
    void _OnPermissionGranted(const std::string& permission) { OnPermissionGranted.Raise(permission); }
    void _OnPermissionDeniedOnce(const std::string& permission) { OnPermissionDeniedOnce.Raise(permission); }
    void _OnPermissionDeniedForever(const std::string& permission);

private:
    static inline Ref<NativeActivity> s_instance;
    static inline std::vector<std::string> s_deniedForever;
};
