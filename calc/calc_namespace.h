// Which Extended arithmetic this build of calc/ computes with, and the
// namespace that keeps two builds of calc/ apart in one program.
//
// On x86 the x87 unit computes Extended natively, and that is the default
// (speed). Elsewhere, or when QUEMBREL_SOFT_EXTENDED=1 forces it, calc/ runs
// on SoftExtended. Everything above the arithmetic is one code path either
// way. The software build's names live in an inline namespace, so that the
// tests and fuzzers that compare the two paths can link both libraries; code
// that uses one of them writes quembrel::Calculate and never sees the tag.
#pragma once

#if defined(QUEMBREL_SOFT_EXTENDED) && QUEMBREL_SOFT_EXTENDED
#define QUEMBREL_EXTENDED_IS_SOFT 1
#elif defined(__x86_64__) || defined(__i386__)
#define QUEMBREL_EXTENDED_IS_SOFT 0
#else
#define QUEMBREL_EXTENDED_IS_SOFT 1
#endif

#if QUEMBREL_EXTENDED_IS_SOFT
#define QUEMBREL_CALC_NAMESPACE_BEGIN \
  namespace quembrel {                \
  inline namespace soft_extended {
#define QUEMBREL_CALC_NAMESPACE_END \
  }                                 \
  }
#else
#define QUEMBREL_CALC_NAMESPACE_BEGIN namespace quembrel {
#define QUEMBREL_CALC_NAMESPACE_END }
#endif
