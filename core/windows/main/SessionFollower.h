#pragma once
// A long-lived window that takes up what the login or a fiscal-year switch
// changed while it stays open. The session set-up calls it on the windows
// that exist; they live in libraries the main window does not link.

class Tbank;

class SessionFollower {
public:
    /// The login has opened the year's datasets of `b`.
    virtual void followLogin(Tbank &b) { (void)b; }
    /// The fiscal-year switch has changed the session's year.
    virtual void followYearSwitch() {}

protected:
    ~SessionFollower() = default;
};
