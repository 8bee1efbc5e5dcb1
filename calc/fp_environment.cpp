#include "calc/fp_environment.h"

#if !QUEMBREL_EXTENDED_IS_SOFT
QUEMBREL_CALC_NAMESPACE_BEGIN
namespace {

constexpr std::uint16_t kStatusFlags = 0x00FF;  // six exception flags, stack fault, summary
constexpr std::uint16_t kStatusBusy = 0x8000;

std::uint16_t ReadControl() {
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw)::"memory");
  return cw;
}
void WriteControl(std::uint16_t cw) { asm volatile("fldcw %0" ::"m"(cw) : "memory"); }
std::uint16_t ReadStatus() {
  std::uint16_t sw;
  asm volatile("fnstsw %0" : "=a"(sw)::"memory");  // the register form is the quick one
  return sw;
}
void ClearStatus() { asm volatile("fnclex" ::: "memory"); }
// The x87 status word can only be written as part of the whole environment.
void RestoreStatusFlags(std::uint16_t saved) {
  struct {
    std::uint16_t control, pad0, status, pad1;
    std::uint32_t rest[5];
  } env;
  asm volatile("fnstenv %0" : "=m"(env)::"memory");
  env.status = static_cast<std::uint16_t>((env.status & ~(kStatusFlags | kStatusBusy)) |
                                          (saved & (kStatusFlags | kStatusBusy)));
  asm volatile("fldenv %0" ::"m"(env) : "memory");
}

}  // namespace

constinit thread_local int ExtendedPrecisionScope::depth_ = 0;

ExtendedPrecisionScope::ExtendedPrecisionScope() noexcept : outermost_(depth_++ == 0) {
  if (!outermost_) return;
  control_ = ReadControl();
  status_ = ReadStatus();
  // A pending unmasked exception of the caller must not fire inside our code;
  // its flags come back with the rest of the caller's state.
  if (status_ & 0x0080) ClearStatus();
  if (control_ != kControlWord) WriteControl(kControlWord);
}

ExtendedPrecisionScope::~ExtendedPrecisionScope() {
  --depth_;
  if (!outermost_) return;
  // Reading the status word is nearly free, clearing it is not: clear only
  // when the computation raised a flag the caller did not have.
  if (((ReadStatus() ^ status_) & kStatusFlags) != 0) {
    if ((status_ & kStatusFlags) == 0) {
      ClearStatus();
    } else {
      RestoreStatusFlags(status_);
    }
  }
  if (control_ != kControlWord) WriteControl(control_);
}

QUEMBREL_CALC_NAMESPACE_END
#endif
