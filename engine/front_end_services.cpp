/*
 * Gives every service a callable default, so the table holds no null pointer before the program
 * installs its own.
 */
#include "front_end_services.h"

#include <ctime>

namespace {

void NoCells(int, int, int, int) {}
void Nothing() {}
void NoFace(int) {}
uint32_t SystemSeconds() {
    return static_cast<uint32_t>(std::time(nullptr));
}

} // namespace

FrontEndServices FrontEnd = {NoCells, Nothing, NoFace, Nothing, Nothing, Nothing, SystemSeconds};
