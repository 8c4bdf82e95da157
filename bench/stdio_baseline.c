/* The same dialogue written with C stdio, as a yardstick for the benchmark. */
#include <math.h>
#include <stdio.h>

static double discriminant(double a, double b, double c) {
  if (a == 0.0) return -1.0;
  /* The product 4ac can need more than 53 bits, so w may be rounded. The second fma yields exactly
     that rounding error, w - 4ac, and adding it back corrects b*b - w. */
  const double a4 = 4.0 * a;
  const double w = a4 * c;
  return fma(b, b, -w) + fma(-a4, c, w);
}

static double root(double a, double b, double c, double sign) {
  const double d = discriminant(a, b, c);
  if (d < 0.0) return 0.0;
  const double s = sign * sqrt(d);
  /* Avoids cancellation when b and s share a sign: 1, 3, 2 with sign 1 gives 4 / (-3 - 1) = -1.
     With c zero, this form could print -0. */
  if (d > 0.0 && c != 0.0 && sign * b > 0.0) return (2.0 * c) / (-b - s);
  return (s - b) / (2.0 * a);
}

int main(void) {
  int a = 2, b = 3, c = -4;
  printf("Please enter 3 values (separated by spaces) and hit return: ");
  fflush(stdout);
  /* Stops at the first failed read, so later values keep their defaults: "5 x" solves 5, 3, -4. */
  if (scanf("%d", &a) == 1 && scanf("%d", &b) == 1) scanf("%d", &c);
  if (a == 0) {
    printf("Constructor: Warning - coefficient a is zero! Cannot resolve roots.\n");
    fflush(stdout);
  }
  const double d = discriminant(a, b, c);
  printf("The Descriminant for a,b,c = (%d, %d, %d) = %g\n", a, b, c, d);
  fflush(stdout);
  if (d == 0.0) {
    printf("There is only ONE ROOT for a,b,c = (%d, %d, %d): x = %g\n", a, b, c, root(a, b, c, 1));
    fflush(stdout);
  } else if (d > 0.0) {
    printf("Root 1 of a,b,c = (%d, %d, %d): x1 = %g\n", a, b, c, root(a, b, c, 1));
    fflush(stdout);
    printf("Root 2 of a,b,c = (%d, %d, %d): x2 = %g\n", a, b, c, root(a, b, c, -1));
    fflush(stdout);
  } else {
    /* Also reached when a is zero, since discriminant then returns -1. */
    printf("The quadratic equation with a,b,c = (%d, %d, %d) has no real roots\n", a, b, c);
    fflush(stdout);
  }
  return 0;
}
