#include <cstdio>

int main()
{
    std::puts("zl4sim: not built yet");
    return 1;
}
