// Wall-clock time, injectable so that tests can move it by hand.
#pragma once

namespace zarvik::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 00:00 UTC.
  virtual double now() const = 0;
};

class SystemClock final : public Clock {
 public:
  double now() const override;
  static SystemClock& shared();
};

}  // namespace zarvik::platform
