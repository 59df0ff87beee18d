#pragma once
// Texts of floating-point numbers: the shortest digits that read back to the same value, laid
// out as JSON numbers or as plain decimals.

#include <string>

namespace base {

// How the exponent of the exponent form is signed: "1.5e13" and "1e-7", or "1.5e+13" and "1e-7".
enum class ExponentSign { NegativeOnly, Always };

// The shortest form of a finite double that reads back exactly: plain decimals from 1e-5 up to
// below 1e16 with ".0" after whole numbers (96.0, -0.0, 0.00001), exponent form outside that
// range (1e-6, 1e16, 1.5e20, 1.2345e-7). A non-finite value appends "null".
void append_json_double(std::string& out, double value,
                        ExponentSign sign = ExponentSign::NegativeOnly);

// The same for the shortest form of a single-precision value (0.1f gives 0.1); plain decimals
// from 1e-6 up to below 1e13.
void append_json_float(std::string& out, float value,
                       ExponentSign sign = ExponentSign::NegativeOnly);

// How a plain decimal ends when the number is whole.
enum class WholeNumbers { PointZero, Plain };

// A finite double in plain decimal notation with its shortest digits and never an exponent,
// ".0" after whole numbers unless `whole` asks for Plain (1e20 gives 100000000000000000000.0,
// 1e-7 gives 0.0000001, 1 gives "1.0" or "1"); "inf", "-inf" and "NaN" for the others.
std::string plain_double_text(double value, WholeNumbers whole = WholeNumbers::PointZero);

}  // namespace base
