// The distribution driver: any one of p, x, df and nonc from the other three.
#ifndef DRAVIC_DRIVER_CDFCHN_H
#define DRAVIC_DRIVER_CDFCHN_H

namespace dravic {

// What one call of the driver produces. Which fields the boundary stores:
// status always; bound when status is not 0; on status >= 0, p and q when
// which is 1, otherwise sought into the parameter that which names.
struct CdfchnResult {
  int status;
  double p;
  double q;
  double sought;
  double bound;
};

CdfchnResult cdfchn(int which, double p, double x, double df, double nonc) noexcept;

}  // namespace dravic

#endif
