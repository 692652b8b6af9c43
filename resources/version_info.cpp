// The program's version information, kept in a section of its own so that standard tools read
// it from the executable: `readelf -p .tivarel.version tivarel`, or
// `objcopy -O binary --only-section=.tivarel.version tivarel version.txt`.

[[gnu::used, gnu::section(".tivarel.version")]] static constexpr char kVersionInfo[] =
    "FileVersion=1.0.1.0\n"
    "ProductVersion=1.0.1.0\n"
    "Language=fr-FR\n"
    "CodePage=1252\n"
    "CompanyName=Tivarel\n"
    "FileDescription=\n"
    "FileVersionText=\n"
    "InternalName=\n"
    "LegalCopyright=\n"
    "LegalTrademarks=\n"
    "OriginalFilename=\n"
    "ProductName=\n"
    "ProductVersionText=1.0.0.0\n"
    "Comments=\n";
