// The scan session's job states: their names for the log and the rules of
// which state may follow which.
#include "SessionJobState.h"

const wchar_t* SessionJobStateName(SessionJobState state) {
    switch (state) {
    case SessionJobState::Stopped:
        return L"Stopped";
    case SessionJobState::Ready:
        return L"Ready";
    case SessionJobState::Running:
        return L"Running";
    case SessionJobState::Discarding:
        return L"Discarding";
    case SessionJobState::Ended:
        return L"Ended";
    case SessionJobState::Stopping:
        return L"Stopping";
    }
    return L"Unknown";
}

bool MayMoveJobState(SessionJob from, SessionJobState to, uint32_t generation) {
    const bool sameJob = from.generation == generation;
    const bool running = from.state == SessionJobState::Running || from.state == SessionJobState::Discarding;
    switch (to) {
    case SessionJobState::Ready:
        // InitializeScanner starts afresh whatever came before.
        return true;
    case SessionJobState::Running:
        // A stopped session hears no job, and nothing would ever end it.
        return !IsStoppedOrStopping(from.state);
    case SessionJobState::Discarding:
        return sameJob && from.state == SessionJobState::Running;
    case SessionJobState::Ended:
        // The end of an earlier job, handled late, ends nothing of the current one.
        return sameJob && running;
    case SessionJobState::Stopping:
        return !IsStoppedOrStopping(from.state);
    case SessionJobState::Stopped:
        return from.state != SessionJobState::Stopped;
    }
    return false;
}
