// The process-wide generator behind the e-mail obfuscation of the HTML
// writer: Knuth's subtractive lagged-Fibonacci generator (lags 100 and 37,
// modulus 2^30), seeded once on first use. Draws are serialised.
#pragma once

long obfuscation_random_next();
