/*
 * Hands the arguments to RunKlokkavard and returns its exit status.
 */
#include "app/run.h"

int main(int argc, char **argv)
{
    return RunKlokkavard(argc, argv);
}
