#pragma once
// The platform's e-mail composer as the screens fill it (the main menu's tell a friend). The composition root
// installs one over the platform's launcher; without one nothing is sent. Borrowed: it outlives its
// installation. Main thread only.

class IMailComposer {
public:
    virtual void SetTo(const char* address, bool encode) = 0;
    virtual void SetSubject(const char* value, bool encode) = 0;
    virtual void SetBody(const char* value, bool encode) = 0;
    virtual int Launch() = 0;

    static void install(IMailComposer* composer) { s_installed = composer; }
    static IMailComposer* installed() { return s_installed; }

protected:
    ~IMailComposer() = default;

private:
    static inline IMailComposer* s_installed = nullptr;
};
