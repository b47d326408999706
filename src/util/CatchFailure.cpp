/*
 * Turns exceptions into values; the handlers go from specific to general, since Failure and
 * std::bad_alloc derive from std::exception, whose handler would otherwise take them.
 */
#include "util/CatchFailure.h"

#include <cerrno>
#include <exception>
#include <new>

namespace vistrelle {

std::optional<Failure> CatchFailure(const std::function<void()>& step) {
    try {
        step();
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        return Failure::FromErrno(ENOMEM, {});
    } catch (const std::exception& error) {
        return Failure(0, error.what());
    }
    return std::nullopt;
}

} // namespace vistrelle
