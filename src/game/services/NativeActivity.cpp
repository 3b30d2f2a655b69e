/*
 * Passes permission requests to the device and turns each later answer into one of three events.
 * The first instance to awake receives the answers, while the list of final refusals is static and
 * lasts for the run.
 */
#include "game/services/NativeActivity.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/OsServices.h"
#include "platform/services/Services.h"

void NativeActivity::Awake() {
    if (s_instance) {
        // A repeated Awake on the instance itself must not destroy it.
        if (s_instance.get() != this) Destroy(gameObject());
        return;
    }
    s_instance = Ref<NativeActivity>(this);
    gameObject().name = kObjectName;
}

std::string NativeActivity::PermissionString(AndroidPermission p) {
    // Indexed by the enum's value, so the order must match AndroidPermission exactly: CAMERA is 5
    // and gives "android.permission.CAMERA".
    static const char* kNames[] = {
        "ACCESS_COARSE_LOCATION", "ACCESS_FINE_LOCATION", "ADD_VOICEMAIL", "BODY_SENSORS", "CALL_PHONE", "CAMERA",
        "GET_ACCOUNTS", "PROCESS_OUTGOING_CALLS", "READ_CALENDAR", "READ_CALL_LOG", "READ_CONTACTS",
        "READ_EXTERNAL_STORAGE", "READ_PHONE_STATE", "READ_SMS", "RECEIVE_MMS", "RECEIVE_SMS", "RECEIVE_WAP_PUSH",
        "RECORD_AUDIO", "SEND_SMS", "USE_SIP", "WRITE_CALENDAR", "WRITE_CALL_LOG", "WRITE_CONTACTS",
        "WRITE_EXTERNAL_STORAGE"};
    return std::string("android.permission.") + kNames[static_cast<int>(p)];
}

bool NativeActivity::IsPermitted(const std::string& permission) { return Services::Os().HasPermission(permission); }

bool NativeActivity::IsPermissionDeniedForever(const std::string& permission) {
    return std::find(s_deniedForever.begin(), s_deniedForever.end(), permission) != s_deniedForever.end();
}

void NativeActivity::RequestPremission(const std::string& permission) {
    Services::Os().RequestPermission(permission, [permission](PermissionResult r) {
        // Looked up when the answer comes, not when the request is made, as the answer may arrive
        // much later.
        NativeActivity* n = Instance();
        if (!n) return;  // nobody is there to hear the answer
        switch (r) {
            case PermissionResult::Granted: n->_OnPermissionGranted(permission); break;
            case PermissionResult::DeniedOnce: n->_OnPermissionDeniedOnce(permission); break;
            case PermissionResult::DeniedForever: n->_OnPermissionDeniedForever(permission); break;
        }
    });
}

void NativeActivity::_OnPermissionDeniedForever(const std::string& permission) {
    // Recorded once per permission and before the event, so a listener that calls
    // IsPermissionDeniedForever already gets true.
    if (!IsPermissionDeniedForever(permission)) s_deniedForever.push_back(permission);
    OnPermissionDeniedForever.Raise(permission);
}
