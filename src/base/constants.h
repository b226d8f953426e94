// Constants that more than one family uses, each with its one home here.
#ifndef DRAVIC_BASE_CONSTANTS_H
#define DRAVIC_BASE_CONSTANTS_H

namespace dravic {

// ln 2 rounded to double.
inline constexpr double kLn2 = 0.6931471805599453;
// ln 2 in two parts for argument reduction: k * kLn2High is exact for
// |k| < 2^21, and kLn2High + kLn2Low is ln 2 to about 1e-26.
inline constexpr double kLn2High = 6.93147180369123816490e-01;
inline constexpr double kLn2Low = 1.90821492927058770002e-10;

// From this bound on, halving a positive double is exact; below it x * 0.5
// may round (subnormal) or underflow to 0 (the smallest subnormal).
inline constexpr double kExactHalvingFrom = 0x1p-1021;

// sqrt(pi) and 1/sqrt(2 pi) to the 15 digits the incomplete gamma ratio's
// methods are defined with (not the doubles nearest the true values).
inline constexpr double kSqrtPi = 1.77245385090552;
inline constexpr double kInvSqrtTwoPi = 0.398942280401433;

}  // namespace dravic

#endif
