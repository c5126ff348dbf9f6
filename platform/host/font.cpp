/*
 * Starts the text module for the host, turning a failure into false and an optional message.
 */
#include "pmhost.h"
#include "text/text.h"

namespace pm::host {

bool StartText(std::string* error) {
    const Result<void> loaded = text::Init();
    if (!loaded && error) *error = loaded.Error().message;
    return bool(loaded);
}

}  // namespace pm::host
