#include "media/Shuffle.h"

#include "util/Failure.h"

#include <cerrno>
#include <vector>

namespace vistrelle {

namespace {

// Why a tree: erasing each drawn item from a list would make a shuffle O(n^2) in the files.
// It counts the items still in place, so "the k-th remaining item" is found in O(log n).
class RemainingItems {
public:
    explicit RemainingItems(std::size_t count) : tree_(count + 1, 0) {
        for (std::size_t i = 1; i <= count; ++i) {
            tree_[i] += 1;
            const std::size_t parent = i + (i & (~i + 1));
            if (parent <= count) {
                tree_[parent] += tree_[i];
            }
        }
        top_ = 1;
        while (top_ * 2 <= count) {
            top_ *= 2;
        }
    }

    // Index (0-based) of the k-th (1-based) item still present; removes it.
    std::size_t Take(std::size_t k) {
        std::size_t position = 0;
        for (std::size_t step = top_; step > 0; step /= 2) {
            const std::size_t next = position + step;
            if (next < tree_.size() && tree_[next] < k) {
                position = next;
                k -= tree_[next];
            }
        }
        for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) {
            tree_[i] -= 1;
        }
        return position;
    }

private:
    std::vector<std::size_t> tree_;
    std::size_t top_ = 0;
};

} // namespace

void RandomizeCollection(MediaList& SCol, RandomSource& random) {
    // The new order is decided first and the list rearranged once, so a draw out of range
    // leaves the list as it was.
    std::vector<std::size_t> order;
    order.reserve(SCol.size());
    RemainingItems remaining(SCol.size());
    for (std::size_t left = SCol.size(); left > 0; --left) {
        const std::int32_t upper = static_cast<std::int32_t>(left);
        const std::int32_t k = random.RandomNumber(1, upper);
        if (k < 1 || k > upper) {
            // The list's own complaint about a position out of range.
            throw Failure(ERANGE, "Subscript out of range: position " + std::to_string(k) + " of " +
                                      std::to_string(upper));
        }
        order.push_back(remaining.Take(static_cast<std::size_t>(k)));
    }
    SCol.Reorder(order);
}

} // namespace vistrelle
