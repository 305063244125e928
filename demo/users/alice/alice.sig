
Alice Harju  <alice@kovala.example>
