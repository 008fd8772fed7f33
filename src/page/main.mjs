// The page's scripts, as one script of the page (page.cmake bundles them):
// the program's side (program.mjs) first, then the page around the picture,
// what screen readers get and what keeps the page for use without a
// network. What the program asks of the page (page_crossings.cpp) reaches
// them as Module.scripts.
import * as program from './program.mjs';
import * as page from './page.mjs';
import * as a11y from './a11y.mjs';
import * as recording from './recording.mjs';
import './offline.mjs';
import { words } from 'page_words';

Module.scripts = { program, page, a11y, recording };
// The page's words, as the page's tests read them.
program.record.words = words;
