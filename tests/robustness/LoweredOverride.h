#pragma once

// Takes the right to override file permissions (CAP_DAC_OVERRIDE) out of this thread's
// effective set while the object lives, so that root meets permission bits as any user does.
// Does nothing for a thread that does not hold the right.
class LoweredOverride {
  public:
    LoweredOverride();
    ~LoweredOverride();
    LoweredOverride(const LoweredOverride&) = delete;
    LoweredOverride& operator=(const LoweredOverride&) = delete;

  private:
    bool lowered_ = false;
};
