#pragma once

namespace vy {

// Told after a preference was stored without the quiet flag.
class PrefListener
{
public:
    virtual ~PrefListener() = default;
    virtual void PreferencesChanged() = 0;
};

} // namespace vy
