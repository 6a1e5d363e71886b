/*
 * Gives the program one shared Services object, built on first use.
 */
#include "platform/Services.h"

namespace Engine {

Services& Services::Get() {
    static Services services;
    return services;
}

}  // namespace Engine
