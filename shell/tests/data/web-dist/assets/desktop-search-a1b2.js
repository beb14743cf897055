import './shared-e5f6.js';document.getElementById('root').textContent='desktop-search';
