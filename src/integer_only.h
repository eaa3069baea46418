// Included last by the files of the control path (inputs, curves, mixer, the
// input reader): from here on any use of a floating-point type is a compile
// error. The control path computes in integers only, in a fixed order of
// operations, so that channel values are exact on every host.
#pragma GCC poison float double
