export const shared = 'Vindra reúne páginas';
