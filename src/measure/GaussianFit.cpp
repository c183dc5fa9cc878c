/*
 * Fits a Gaussian dip on a sloping continuum by damped least squares. In each iteration
 * fitGaussianLine takes the normal equations from Problem, solves them with solveCholesky and
 * keeps a step only if the squared residuals do not grow. The same solver then yields the variance
 * of the centre. Model, toVector, toLine and the index 3 at the end share one parameter order:
 * continuum, slope, depth, centre, width.
 */
#include "GaussianFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace measure {

namespace {

constexpr int kParameters = 5;
constexpr int kMaximumIterations = 100;
constexpr double kStartDamping = 1e-3;
constexpr double kMaximumDamping = 1e12;
constexpr double kRelativeTolerance = 1e-12;

using Vector = std::array<double, kParameters>;
using Matrix = std::array<Vector, kParameters>;

// The slope is counted from the anchor, which Problem puts in the middle of the window: for
// columns 100 to 110 it is 105 and the offsets run from -5 to 5. They sum to zero, so continuum
// and slope hardly disturb each other in the solution.
struct Model {
    double anchor = 0.0;

    double value(const Vector& p, double x) const {
        const double offset = x - p[3];
        return p[0] + p[1] * (x - anchor) - p[2] * std::exp(-offset * offset / (2.0 * p[4] * p[4]));
    }

    // Partial derivatives of value() in parameter order; a change to the formula there must be
    // repeated here.
    Vector gradient(const Vector& p, double x) const {
        const double offset = x - p[3];
        const double width2 = p[4] * p[4];
        const double gauss = std::exp(-offset * offset / (2.0 * width2));
        return {1.0, x - anchor, -gauss, -p[2] * gauss * offset / width2,
                -p[2] * gauss * offset * offset / (width2 * p[4])};
    }
};

Vector toVector(const GaussianLine& line) {
    return {line.continuum, line.slope, line.depth, line.centre, line.width};
}

GaussianLine toLine(const Vector& p) {
    // The model uses the width only squared, so a step may end at a negative one that describes
    // the same curve.
    return {p[0], p[1], p[2], p[3], std::abs(p[4])};
}

// Solves a x = b for a symmetric positive definite a by Cholesky; false when it is not.
bool solveCholesky(Matrix a, Vector b, Vector& x) {
    // The factor L overwrites the lower triangle of the local copy; the upper one is never read.
    for (int i = 0; i < kParameters; ++i) {
        for (int j = 0; j <= i; ++j) {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k) {
                sum -= a[i][k] * a[j][k];
            }
            if (i == j) {
                // Written as a negation so that a NaN is rejected too.
                if (!(sum > 0.0)) {
                    return false;
                }
                a[i][i] = std::sqrt(sum);
            } else {
                a[i][j] = sum / a[j][j];
            }
        }
    }
    // Solves L y = b, in place.
    for (int i = 0; i < kParameters; ++i) {
        double sum = b[i];
        for (int k = 0; k < i; ++k) {
            sum -= a[i][k] * b[k];
        }
        b[i] = sum / a[i][i];
    }
    // Solves Lᵀ x = y; a[k][i] reads L transposed.
    for (int i = kParameters - 1; i >= 0; --i) {
        double sum = b[i];
        for (int k = i + 1; k < kParameters; ++k) {
            sum -= a[k][i] * b[k];
        }
        b[i] = sum / a[i][i];
    }
    x = b;
    return true;
}

class Problem {
  public:
    Problem(std::span<const std::int32_t> profile, int first, int last)
        : profile_(profile), first_(first), last_(last), model_{0.5 * (first + last)} {}

    double squaredResiduals(const Vector& p) const {
        double sum = 0.0;
        for (int x = first_; x <= last_; ++x) {
            const double residual = observed(x) - model_.value(p, x);
            sum += residual * residual;
        }
        return sum;
    }

    // JᵀJ and Jᵀr at p.
    void normalEquations(const Vector& p, Matrix& jtj, Vector& jtr) const {
        jtj = {};
        jtr = {};
        for (int x = first_; x <= last_; ++x) {
            const Vector g = model_.gradient(p, x);
            const double residual = observed(x) - model_.value(p, x);
            for (int i = 0; i < kParameters; ++i) {
                jtr[i] += g[i] * residual;
                // JᵀJ is symmetric, so only the lower half is summed and then mirrored.
                for (int j = 0; j <= i; ++j) {
                    jtj[i][j] += g[i] * g[j];
                }
            }
        }
        for (int i = 0; i < kParameters; ++i) {
            for (int j = i + 1; j < kParameters; ++j) {
                jtj[i][j] = jtj[j][i];
            }
        }
    }

    double anchor() const { return model_.anchor; }
    int points() const { return last_ - first_ + 1; }

  private:
    // Unchecked: the caller must keep the window inside the profile.
    double observed(int x) const { return profile_[static_cast<std::size_t>(x)]; }

    std::span<const std::int32_t> profile_;
    int first_;
    int last_;
    Model model_;
};

} // namespace

std::optional<GaussianFitResult> fitGaussianLine(std::span<const std::int32_t> profile,
                                                 int firstColumn, int lastColumn,
                                                 const GaussianLine& start) {
    const Problem problem(profile, firstColumn, lastColumn);
    // At least 8 points, so that 3 or more degrees of freedom remain for the residual variance.
    if (problem.points() <= kParameters + 2 || start.width <= 0.0) {
        return std::nullopt;
    }
    Vector p = toVector(start);
    double cost = problem.squaredResiduals(p);
    double damping = kStartDamping;
    bool converged = false;
    for (int iteration = 0; iteration < kMaximumIterations && !converged; ++iteration) {
        Matrix jtj;
        Vector jtr;
        problem.normalEquations(p, jtj, jtr);
        while (damping < kMaximumDamping) {
            Matrix damped = jtj;
            for (int i = 0; i < kParameters; ++i) {
                // Scaling the diagonal, instead of adding a constant, suits parameters of
                // different units. Strong damping gives short, cautious steps, weak damping nearly
                // the full Gauss-Newton step.
                damped[i][i] *= 1.0 + damping;
            }
            Vector step;
            if (!solveCholesky(damped, jtr, step)) {
                damping *= 10.0;
                continue;
            }
            Vector trial = p;
            for (int i = 0; i < kParameters; ++i) {
                trial[i] += step[i];
            }
            const double trialCost = problem.squaredResiduals(trial);
            // An overflowing trial counts as a failed step. Equal cost is accepted and ends the
            // fit.
            if (std::isfinite(trialCost) && trialCost <= cost) {
                // Needs the old cost, so it comes before the update. At a cost of 1e6, a gain of
                // 1e-6 or less ends the fit.
                converged = cost - trialCost <= kRelativeTolerance * cost;
                p = trial;
                cost = trialCost;
                damping = std::max(damping / 10.0, 1e-12);
                break;
            }
            damping *= 10.0;
        }
        // An accepted step lowers the damping below the limit, so this holds only when each
        // attempt of this iteration failed.
        if (damping >= kMaximumDamping) {
            converged = true; // no step lowers the cost any more: p is the minimum
        }
    }
    // Built anew, because the loop's last equations belong to the parameters before the final
    // step.
    Matrix jtj;
    Vector jtr;
    problem.normalEquations(p, jtj, jtr);
    // Solving for a unit vector gives just the centre's column of the inverse of JᵀJ.
    Vector unitCentre{};
    unitCentre[3] = 1.0;
    Vector covarianceColumn;
    if (!converged || !solveCholesky(jtj, unitCentre, covarianceColumn)) {
        return std::nullopt;
    }
    const double residualVariance = cost / (problem.points() - kParameters);
    return GaussianFitResult{toLine(p), std::sqrt(covarianceColumn[3] * residualVariance)};
}

} // namespace measure
