#pragma once

// Root reads a file whatever its mode, so a test run as root cannot meet "permission denied" by
// chmod alone. While this object lives, the calling thread gives up the capabilities that
// override file modes (they stay permitted and come back when it goes), so modes bind it as they
// bind any user. Only the calling thread is affected.
class WithoutFileAccessOverride {
public:
    WithoutFileAccessOverride();
    ~WithoutFileAccessOverride();
    WithoutFileAccessOverride(const WithoutFileAccessOverride &) = delete;
    WithoutFileAccessOverride &operator=(const WithoutFileAccessOverride &) = delete;

    // Whether file modes now bind the calling thread.
    bool modesBind() const { return m_modesBind; }

private:
    bool m_modesBind = false;
    bool m_dropped = false;
    unsigned m_effective[2] = {0, 0};
};
