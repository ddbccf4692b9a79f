-- The input VAT book reads its request's dates once, by subqueries: the view is made again.
INPUT '../datvsp33/90-libro-iva-soportado.sql';
