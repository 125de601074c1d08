#pragma once
// Natural logarithm and exponential in single precision, computed by fixed algorithms
// of our own, so that every machine running the same build gets the same bits (the C
// library's results can differ between versions). The simulation uses these wherever
// it needs a logarithm or an exponential of a float (the daily chance of an event).
//
// Both work in double precision with basic arithmetic only (the build keeps
// floating-point contraction off), then round once to float: the result is the
// correctly rounded value except, at most, for inputs whose exact result lies within
// about 1e-14 of a halfway point between two floats.

// ln(x). ln(0) is minus infinity; a negative x or a NaN gives a NaN; ln(inf) is inf.
float FloatLn(float x);
// e to the power x. Overflow gives infinity, underflow 0; a NaN gives a NaN.
float FloatExp(float x);
