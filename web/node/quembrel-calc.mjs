#!/usr/bin/env node
// quembrel-calc's window command in WebAssembly: the same arguments, standard
// streams and exit status as the native program's default and --batch runs.
// The module runs its main as it loads and exits with main's status.
import { createRequire } from 'node:module';

createRequire(import.meta.url)('./quembrel-calc-core.cjs');
