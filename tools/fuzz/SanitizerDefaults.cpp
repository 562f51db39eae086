// Sanitizer defaults of every fuzz target (an ASAN_OPTIONS given on the command line still
// overrides them). The readers allocate and free blocks of tens of kilobytes for every input;
// with the default quarantine of 256 MB every allocation lands on fresh pages, and the page faults
// cost more than the parse. A use after free is still caught while the freed block is among the
// last 16 MB freed.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}
