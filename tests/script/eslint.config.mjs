// ESLint for the show's page scripts (src/slideshow/script) and their tests. The scripts are
// classic scripts that the build joins inside one strict function, and run in the browsers of
// today's pages: what one declares for the others it lists as exported, what it takes from
// them as global, and the ones that run a page may end at their top level by a return. The
// tests are node modules.
import js from '@eslint/js';
import globals from 'globals';

export default [
    js.configs.recommended,
    {
        files: ['src/slideshow/script/**/*.js'],
        languageOptions: {
            ecmaVersion: 2020,
            sourceType: 'script',
            parserOptions: { ecmaFeatures: { impliedStrict: true } },
            globals: { ...globals.browser },
        },
        rules: {
            eqeqeq: 'error',
            'no-implicit-coercion': ['error', { allow: ['!!'] }],
            'no-shadow': 'error',
            'no-use-before-define': ['error', { functions: false, variables: false }],
            'no-unused-vars': ['error', { args: 'none' }],
            'prefer-promise-reject-errors': 'error',
            'no-eval': 'error',
            'no-implied-eval': 'error',
            'no-new-func': 'error',
            // The build leaves out lines that are comments, so no text may span lines.
            'no-multi-str': 'error',
            'no-restricted-syntax': ['error', { selector: 'TemplateLiteral',
                message: 'a text that could span lines; join quoted texts instead' }],
            // Names reach the page only as text: never as markup.
            'no-restricted-properties': ['error',
                { property: 'innerHTML', message: 'put names in as text (textContent, append)' },
                { property: 'outerHTML', message: 'put names in as text (textContent, append)' },
                { property: 'insertAdjacentHTML', message: 'put names in as text' },
                { object: 'document', property: 'write', message: 'put names in as text' }],
        },
    },
    {
        files: ['src/slideshow/script/**/*.js'],
        ignores: ['src/slideshow/script/parts.js', 'src/slideshow/script/player.js'],
        languageOptions: { parserOptions: { ecmaFeatures: { globalReturn: true } } },
    },
    {
        files: ['tests/script/**/*.mjs'],
        languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: { ...globals.node } },
    },
];
