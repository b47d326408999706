// Loads a page script of src/slideshow/script as the build joins it (a classic script inside
// one strict function), in a context of its own without a page, and hands back what it
// declares.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const folder = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'src',
    'slideshow', 'script');

// The functions `names` that the file `name` declares.
export function loadScript(name, names) {
    const text = readFileSync(path.join(folder, name), 'latin1');
    const source = `(function () {\n"use strict";\n${text}\nreturn { ${names.join(', ')} };\n}())`;
    return vm.runInNewContext(source, {}, { filename: name });
}
